// The fold every search compares by: ICU's root collation at primary strength, made a byte
// string that a plain substring search can compare. Case and accents fold away ("Straße" and
// "STRASSE" both fold to "strasse", "Næss" to "naess", "Ελένη" to "ελενη"), marks, joiners and
// direction controls fold to nothing, and a dotless i counts as i. The result is UTF-8, so a
// substring of the fold of a text is always whole characters of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ravelo {

// The folded characters of code point c, in UTF-8 (empty for a mark). A code point past U+10FFFF
// folds to U+FFFD.
std::string_view FoldOfChar(char32_t c, char (&scratch)[4]);

// Appends the fold of UTF-8 text to out; each byte that is not part of valid UTF-8 folds as
// U+FFFD. from, when given, gets for each byte appended the offset in utf8 of the character it
// came from, so that a hit in the fold can be shown on the characters as written.
void AppendSearchFold(std::string_view utf8, std::string& out,
                      std::vector<uint32_t>* from = nullptr);

// Appends the fold of code page 437 bytes (their glyphs), with the same from as above.
void AppendSearchFoldCp437(std::string_view bytes, std::string& out,
                           std::vector<uint32_t>* from = nullptr);

inline std::string SearchFolded(std::string_view utf8) {
  std::string out;
  AppendSearchFold(utf8, out);
  return out;
}

}  // namespace ravelo
