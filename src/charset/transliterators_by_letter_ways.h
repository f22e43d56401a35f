// The transliterations made letter by letter, each over its letters, for the program and for
// tools/letter_table_gen.cpp, which learns their forms from ICU at build time.
#pragma once

#include "charset/transliterators_by_letter.h"

namespace ravelo::letter_ways {

inline constexpr LetterRange kGeorgian[] = {{0x10D0, 0x10F0}, {0x1C90, 0x1CB0}};
inline constexpr LetterRange kHebrew[] = {{0x5D0, 0x5EA}};
inline constexpr LetterRange kArmenian[] = {{0x531, 0x556}, {0x561, 0x587}};
// Ukrainian's letters beyond Russian's: Є І Ї and Ґ.
inline constexpr LetterRange kUkrainian[] = {{0x404, 0x404}, {0x406, 0x407}, {0x410, 0x44F},
                                             {0x454, 0x454}, {0x456, 0x457}, {0x490, 0x491}};
inline constexpr LetterRange kBulgarian[] = {{0x410, 0x44F}};
// The consonants alone: a vowel sign is a mark, and a word with one is ICU's whole.
inline constexpr LetterRange kDevanagari[] = {{0x915, 0x939}};
// Arabic's letters and Persian's پ چ ژ ک گ ی; alef with madda and the letters with a hamza
// above or below are left out (BGN takes them apart, and their parts look at their neighbours).
inline constexpr LetterRange kArabic[] = {{0x621, 0x63F}, {0x641, 0x64A}, {0x67E, 0x67E},
                                          {0x686, 0x686}, {0x698, 0x698}, {0x6A9, 0x6A9},
                                          {0x6AF, 0x6AF}, {0x6CC, 0x6CC}};
inline constexpr LetterRange kArabicBgn[] = {{0x621, 0x621}, {0x627, 0x63F}, {0x641, 0x64A},
                                             {0x67E, 0x67E}, {0x686, 0x686}, {0x698, 0x698},
                                             {0x6A9, 0x6A9}, {0x6AF, 0x6AF}, {0x6CC, 0x6CC}};
// Greek's letters with and without tonos and dialytika, capitals and small; the national
// romanizations leave out the letters whose form hangs on two letters before them (υ after a
// vowel that follows another, for both; ω, ο and η in a row for BGN).
inline constexpr LetterRange kGreek[] = {
    {0x386, 0x386}, {0x388, 0x38A}, {0x38C, 0x38C}, {0x38E, 0x3A1}, {0x3A3, 0x3CE}};
inline constexpr LetterRange kGreekUngegn[] = {
    {0x386, 0x386}, {0x388, 0x38A}, {0x38C, 0x38C}, {0x38F, 0x3A1}, {0x3A3, 0x3A4}, {0x3A6, 0x3AA},
    {0x3AC, 0x3AF}, {0x3B1, 0x3C4}, {0x3C6, 0x3CA}, {0x3CC, 0x3CC}, {0x3CE, 0x3CE}};
inline constexpr LetterRange kGreekBgn[] = {
    {0x386, 0x386}, {0x388, 0x38A}, {0x38C, 0x38C}, {0x390, 0x3A1}, {0x3A3, 0x3A4}, {0x3A6, 0x3A8},
    {0x3AA, 0x3AA}, {0x3AC, 0x3AF}, {0x3B1, 0x3C4}, {0x3C6, 0x3C8}, {0x3CA, 0x3CA}, {0x3CC, 0x3CC}};
inline constexpr LetterRange kCyrillic[] = {{0x400, 0x45F}};
inline constexpr LetterRange kHiragana[] = {{0x3041, 0x3096}};
inline constexpr LetterRange kKatakana[] = {{0x30A1, 0x30FA}};

inline constexpr LetterWay kLetterWays[] = {
    {"Any-Lower; Georgian-Latin/BGN; Any-Latin", kGeorgian, LetterModel::kPairs},
    {"Hebrew-Latin/BGN; Any-Latin", kHebrew, LetterModel::kPairs},
    {"Any-Lower; Ukrainian-Latin/BGN; Any-Latin", kUkrainian, LetterModel::kPairs},
    {"Any-Lower; Bulgarian-Latin/BGN; Any-Latin", kBulgarian, LetterModel::kPairs},
    {"Arabic-Latin/BGN; Any-Latin", kArabicBgn, LetterModel::kAfterLetter, U'ب'},
    {"Persian-Latin/BGN; Any-Latin", kArabicBgn, LetterModel::kAfterLetter, U'ب'},
    {":: Any-Latin; :: NFC; [ś ṣ] > sh; [Ś Ṣ] > Sh; c > ch; C > Ch;", kDevanagari,
     LetterModel::kPairs, 0, true},
    {"Any-Lower; Greek-Latin/BGN; Any-Latin", kGreekBgn, LetterModel::kAfterLetter, U'τ'},
    {"Any-Lower; Greek-Latin/UNGEGN; Any-Latin", kGreekUngegn, LetterModel::kAfterLetter, U'τ'},
    {"Any-Latin", kGreek, LetterModel::kAfterLetter, U'τ'},
    {"Any-Latin", kArmenian, LetterModel::kPairs},
    {"Any-Latin", kDevanagari, LetterModel::kPairs},
    {"Any-Latin", kArabic, LetterModel::kPairs},
    {"Any-Latin", kHiragana, LetterModel::kAfterLetter, U'か'},
    {"Any-Latin", kKatakana, LetterModel::kAfterLetter, U'カ'},
    // The Latin key of a word with capitals.
    {"Any-Lower; Any-Latin", kCyrillic, LetterModel::kPairs},
    {"Any-Lower; Any-Latin", kGreek, LetterModel::kAfterLetter, U'τ'},
    {"Any-Lower; Any-Latin", kArmenian, LetterModel::kPairs},
    {"Any-Lower; Any-Latin", kGeorgian, LetterModel::kPairs},
};

}  // namespace ravelo::letter_ways
