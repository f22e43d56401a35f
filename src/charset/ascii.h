// ASCII lower-casing: only A to Z become a to z, whatever the locale; every case-insensitive
// comparison of the program (file names, searches, highlights) goes through it.
#pragma once

#include <string>

namespace ravelo {

constexpr char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}

inline std::string LowerAscii(std::string s) {
  for (char& c : s) c = LowerAscii(c);
  return s;
}

}  // namespace ravelo
