// The help text: 156 lines of 55 characters, built by two runs over their definitions.
#pragma once

#include <string>
#include <vector>

namespace ravelo {

inline constexpr int kHelpLineWidth = 55;

// The counting run over the help text's line definitions: how many lines it has.
int CountHelpLines();

// The filling run: stores every line under its number; lines must already hold CountHelpLines()
// entries. Element 0 is line 1.
void FillHelpLines(std::vector<std::string>& lines);

// Both runs: the 156 help lines, each exactly 55 characters; element 0 is line 1.
std::vector<std::string> HelpLines();

}  // namespace ravelo
