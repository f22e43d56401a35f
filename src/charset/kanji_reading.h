// Japanese readings of text in kanji and kana, from MeCab and a dictionary of the IPA layout
// (mecab-ipadic-utf8, mecab-naist-jdic), so that "Tanaka" can find 田中. MeCab is opened when
// first needed, once a process; where no dictionary can be opened there is no reading, and no
// error either.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ravelo {

// One word of the text as the dictionary reads it.
struct KanjiWord {
  uint32_t begin, end;  // bytes of the text read
  std::string reading;  // in katakana
  // The reading with each long o and u written once, as names are in Latin letters: サトウ サト,
  // オオノ オノ, but セイ stays.
  std::string shortened;
  // The same with a long o as "oh", as passports spell it: サトh (Satoh), オhノ (Ohno).
  std::string withH;
};

// A run of kanji with the kana between and after them (田中, 中島みゆき, 東京都) in a line, at the
// line's bytes.
struct KanjiRun {
  uint32_t begin, end;
  std::vector<KanjiWord> words;  // at the line's bytes
};

// The line's runs of kanji, each with its words: the runs are read a space apart, so that each is
// read beside the others (学 alone is "gaku", after 田中 "manabu"), and where that fails each
// alone. A run with no reading is left out.
std::vector<KanjiRun> ReadKanjiRuns(std::string_view line);

// The words of text in kanji and kana (runs of them apart by spaces), in order, each with a
// reading: false, with out empty, when no dictionary could be opened or a word has no reading
// in it (a character the dictionary does not know, Chinese that is not also Japanese).
bool ReadKanji(std::string_view utf8, std::vector<KanjiWord>& out);

// Tests: read with the first of these dictionary folders that opens and holds UTF-8 (none given:
// Debian's), from now on, opened when first needed; none that opens gives no reading.
void UseKanjiDictionaries(std::vector<std::string> folders = {});
// Tests: whether a dictionary has been opened since the folders were last set.
bool KanjiDictionaryOpened();

}  // namespace ravelo
