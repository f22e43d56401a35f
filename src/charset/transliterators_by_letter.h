// ICU transliterations of words made letter by letter, from ICU's own forms of each letter and
// of each pair of letters, learnt at build time (tools/letter_table_gen.cpp): a word met once
// costs a few look-ups, not a pass of ICU's rules. Two kinds of transliterator qualify over a
// script's letters:
// - kPairs: rules that take one letter, or two together, without context beyond them (Georgian
//   and Hebrew BGN, Armenian Any-Latin's ու): a word is its letters' forms, a pair that the rules
//   take together standing as ICU gives the pair;
// - kAfterLetter: rules that look one letter back or ahead (a word's start in Arabic BGN, kana's
//   ん before a vowel): each letter's form is what it adds after the letter before it, learnt
//   after a word's first letter and after a letter further in (behind a neutral letter). A pair
//   whose first letter's form changes with the second (き before ゃ), and a letter that follows a
//   form ending in no letter (where rules see a word's start again), leave the word to ICU.
// Which transliterators qualify, over which letters, is held to ICU's whole-word result by the
// tests.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace ravelo {

struct LetterRange {
  char32_t lo, hi;
};

enum class LetterModel { kPairs, kAfterLetter };

struct LetterWay {
  const char* id;  // ICU's transliterator id, or its rules where rules is set
  std::span<const LetterRange> letters;
  LetterModel model;
  char32_t neutral = 0;  // kAfterLetter: a letter whose form no neighbour changes
  bool rules = false;
};

// The transliterations made letter by letter, each over its letters.
std::span<const LetterWay> LetterWays();

// The indices in LetterWays of the transliterator id (several where it is over several
// scripts).
std::span<const size_t> LetterWaysOf(std::string_view id);

// Appends ICU's transliteration `way` (an index in LetterWays) of the word to out; false, with
// out as it was, where the word holds a character that is not among the way's letters or that
// the way leaves to ICU.
bool TransliterateByLetters(size_t way, std::u32string_view word, std::u32string& out);

}  // namespace ravelo
