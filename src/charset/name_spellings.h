// The usual Latin spellings of names that a rule cannot give: Korean surnames, whose spellings
// follow no one system ("Park" for 박, "Lee" for 이), and common Arabic, Persian and Hebrew
// names, whose scripts do not write the vowels ("Mohammed" for محمد, "Cohen" for כהן).
#pragma once

#include <span>
#include <string_view>

namespace ravelo {

// The spellings of a Korean surname syllable (empty when it is none), the usual one first.
std::span<const std::string_view> KoreanSurnameSpellings(std::u32string_view syllable);

// The spellings of an Arabic, Persian or Hebrew name written without vowel marks (empty when the
// table does not hold it), the usual one first.
std::span<const std::string_view> NameSpellings(std::string_view utf8Word);

}  // namespace ravelo
