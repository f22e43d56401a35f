// Words of Han ideographs romanized a character at a time. ICU's Han-Latin reads each ideograph
// alone and puts a space between syllables, save a few readings that depend on the next character
// (重庆 chóngqìng) and, for names, on the place in the word (a surname is read as one at the
// start); so a word met once costs a look-up per character, not a pass of ICU's rules, and gives
// what ICU gives the whole word.
#pragma once

#include <string>
#include <string_view>

namespace ravelo {

enum class HanWay {
  kAscii,  // "Any-Latin; Latin-ASCII"
  kToned,  // "Any-Latin", and "Any-Lower; Any-Latin", the same for a script without capitals
  kNames,  // "Han-Latin/Names; Any-Latin"
};

// Appends the romanization of a word of ideographs (々 already repeated) to out; false, with out
// as it was, where the word holds a character read by its neighbours or one outside the ideograph
// blocks: the whole word is then ICU's to romanize.
bool RomanizeHanWord(std::u32string_view word, HanWay way, std::u32string& out);

// Tests: whether Han words are romanized a character at a time (true) or whole by ICU.
void UseHanCharacterTable(bool on);

}  // namespace ravelo
