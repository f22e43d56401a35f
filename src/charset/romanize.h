// Text in any script as code page 437 bytes: what code page 437 has keeps its byte, the rest is
// romanized by ICU ("Δημήτρης" "Demetres", "王伟" "wang wei"), the same on every release and in
// every locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ravelo {

enum class CharUse {
  kText,   // a text file's line: the glyphs of bytes 1 to 31 and 127 may be used
  kTyped,  // typed text: never a byte below 32 or 127, which are keys of their own
};

// In typed text, a character that neither code page 437 nor the romanization can give (an emoji):
// shown as "?", but unlike a typed "?" it matches nothing. Typed text never holds this byte
// otherwise.
inline constexpr char kUnmatchable = '\x7F';

// Whether typed text can match at all: it holds no kUnmatchable.
inline bool CanMatch(std::string_view typed) {
  return typed.find(kUnmatchable) == std::string_view::npos;
}

// A letter or a mark: the characters a word is made of, which the romanization takes whole.
bool IsWordChar(char32_t c);

// Characters as code page 437 bytes, cut after limit bytes:
// - a character that code page 437 has (and that use allows) stays its byte;
// - a word (a run of letters and marks) of a non-Latin script that holds a character code page
//   437 lacks is romanized whole, so that the few Greek letters code page 437 has do not stay
//   inside a romanized Greek word; any other character that code page 437 lacks is romanized
//   alone (Ł "L", … "...");
// - what the romanization leaves outside code page 437 becomes "?" (kUnmatchable when typed),
//   and a combining mark or an invisible format character it leaves is dropped.
// The result never holds a byte that the screen acts on (7, 9 to 13, 28 to 31).
std::string RomanizeToCp437(std::u32string_view chars, CharUse use, size_t limit = SIZE_MAX);

// Valid UTF-8 as RomanizeToCp437 gives it; a byte that is not part of valid UTF-8 becomes "?".
std::string Utf8ToCp437(std::string_view utf8, CharUse use, size_t limit = SIZE_MAX);

// ICU's Any-Latin of a word, kept for the few words asked last: the record's romanization and
// the search keys of a line ask for the same words, and most words of a directory of many
// scripts are met once.
const std::u32string& AnyLatinOfWord(std::u32string_view word);

// ICU's transliteration to Latin, then to ASCII.
inline constexpr const char* kRomanizationRules = "Any-Latin; Latin-ASCII";

// Tests: whether the romanizers take their shortcuts (the table of Han readings, a word's Any-Latin
// shared, steps of ICU's compounds taken apart where they change nothing), or give each word to
// ICU's transliterators whole, as before them: both give the same.
void UseRomanizationShortcuts(bool on);
bool RomanizationShortcuts();
// Moves on at each change of the two above: what was romanized before is to be forgotten.
unsigned RomanizationGeneration();

// Tests: romanize with these ICU transliterator rules from now on, opened when first needed;
// rules that ICU cannot open leave every character code page 437 lacks as "?".
void UseRomanizationRules(std::string_view icuId);
// Tests: whether the transliterator has been made since the rules were last set.
bool RomanizationOpened();

}  // namespace ravelo
