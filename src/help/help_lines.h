#pragma once

#include <string>
#include <vector>

namespace ravelo {

// The 156 help lines, each exactly 55 characters; element 0 is line 1.
std::vector<std::string> HelpLines();

}  // namespace ravelo
