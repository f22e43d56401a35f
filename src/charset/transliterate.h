// Unicode characters that code page 437 lacks, as the bytes that stand for them in it.
#pragma once

#include <string>

namespace ravelo {

enum class CharUse {
  kText,   // a character of a text file: the glyphs of bytes 1 to 31 and 127 may be used
  kTyped,  // a typed character: never a byte below 32 or 127, which are keys of their own
};

// The code page 437 bytes for a character outside ASCII: its own byte when code page 437 has one,
// else glibc's transliteration (Ł "L", … "...", ’ "'"), else "?". The result never holds a byte
// that the screen acts on (7, 9 to 13, 28 to 31). An ASCII character stands for itself.
std::string Cp437ForCharacter(char32_t cp, CharUse use);

}  // namespace ravelo
