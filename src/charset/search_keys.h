// The keys a search compares with a line as written: the line's fold (charset/search_fold.h),
// then the folds of its spellings in Latin letters, so that "Kudryashov" finds "Кудряшов",
// "Mueller" "Müller" and "Park" "박영수":
// - ICU's Any-Latin, and the romanization ICU ships for the word's script (BGN/PCGN for
//   Cyrillic, Greek, Georgian, Armenian, Hebrew, Arabic, Persian and Korean; UNGEGN for Greek;
//   Han-Latin/Names for Han), with Han syllables also without their spaces;
// - German and Nordic letters spelled out (ä ae, ø oe, ß ss, å aa);
// - the usual spellings of Korean surnames and of common Arabic, Persian and Hebrew names
//   (charset/name_spellings.h).
// A modifier letter that stands for a sound (ʿ ʾ) is an apostrophe in one key and nothing in
// another, and 々 repeats the character before it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ravelo {

// Ends each key but the last; no fold holds it.
inline constexpr char kKeySeparator = '\x1F';

// Where each byte of the keys came from in the line as written: [begin, end) of its character,
// or of the whole word for a spelling of a word.
struct KeySources {
  std::vector<uint32_t> begin, end;
};

// Appends the keys of a line of UTF-8 as written (already cut to what the view shows). A line of
// ASCII has one key, its fold.
void AppendSearchKeys(std::string_view written, std::string& out, KeySources* sources = nullptr);

// The line's first key (its own fold) and where each of its bytes came from, exactly as
// AppendSearchKeys makes them, without any romanizer.
void AppendWrittenKey(std::string_view written, std::string& out, KeySources& sources);

// Whether typed text holds a letter of a script other than Latin: it is then compared with the
// line as written only, never with a spelling.
bool HoldsNonLatinLetter(std::string_view utf8);

// Whether a line's keys hold the folded search text: in its first key only (the line as
// written) when asWritten, else in any key.
bool KeysHold(std::string_view keys, std::string_view folded, bool asWritten);

// The first place in keys of the folded search text (as KeysHold looks), or npos.
size_t FindInKeys(std::string_view keys, std::string_view folded, bool asWritten);

}  // namespace ravelo
