// The terminal's description as ncurses has loaded it: its strings without padding, its flags.
#pragma once

#include <string>

namespace ravelo {

// s without its "$<...>" padding, which only a real-time terminal of old needs.
std::string WithoutPadding(const char* s);

// A terminfo string without its padding, or "" when the terminal lacks it.
std::string Capability(const char* name);

// A terminfo string with its parameters filled in, without padding; "" when the terminal lacks
// it.
std::string Parameterised(const char* name, int a, int b = 0);

// A terminfo flag that the terminal has set.
bool HasFlag(const char* name);

}  // namespace ravelo
