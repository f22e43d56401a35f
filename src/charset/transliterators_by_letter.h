// ICU transliterations of words made letter by letter. For a transliterator whose rules over a
// script's letters take one letter, or two together, and look at no context beyond them (Georgian
// and Hebrew BGN, Armenian Any-Latin, ...), a word is the sum of its letters' forms, a pair of
// letters that its rules take together standing as ICU gives the pair: a word met once costs a
// few look-ups, not a pass of ICU's rules. The forms are ICU's own, asked the first time a letter
// or a pair is met, so a table never disagrees with the ICU it runs on; which transliterators
// qualify, and over which letters, is held to ICU's whole-word result by the tests.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace ravelo {

struct LetterRange {
  char32_t lo, hi;
};

struct LetterWay {
  const char* id;  // ICU's transliterator id
  std::span<const LetterRange> letters;
};

// The transliterations made letter by letter, each over its letters.
std::span<const LetterWay> LetterWays();

// The index in LetterWays of the transliterator id, or npos.
size_t LetterWayOf(std::string_view id);

// Appends ICU's transliteration `way` (an index in LetterWays) of the word to out; false, with
// out as it was, where the word holds a character that is not among the way's letters.
bool TransliterateByLetters(size_t way, std::u32string_view word, std::u32string& out);

}  // namespace ravelo
