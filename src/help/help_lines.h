// The help text: lines of 55 characters, kept as one table of indent and text.
#pragma once

#include <string>
#include <vector>

namespace ravelo {

inline constexpr int kHelpLineWidth = 55;

// The help lines as the window shows them, each padded with blanks to 55 characters; element 0
// is line 1.
std::vector<std::string> HelpLines();

}  // namespace ravelo
