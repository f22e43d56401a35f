// ASCII lower-casing: only A to Z become a to z, whatever the locale; file names and key letters
// are compared through it (the searches fold accents too: charset/fold.h).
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
