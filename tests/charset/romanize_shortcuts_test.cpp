#include <gtest/gtest.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "charset/cp437.h"
#include "charset/romanize.h"
#include "charset/search_keys.h"

namespace ravelo {
namespace {

// Lines of random words of the scripts of a directory, some capitalized or all in capitals,
// between Latin words, digits and punctuation.
std::vector<std::string> RandomLines(size_t count) {
  const struct {
    char32_t lo, hi, capital;  // capital: how far the capitals lie below, 0 for none
  } scripts[] = {
      {0x4E00, 0x9FFF, 0}, {0xAC00, 0xD7A3, 0}, {0x430, 0x44F, 0x20}, {0x3B1, 0x3C9, 0x20},
      {0x627, 0x64A, 0},   {0x5D0, 0x5EA, 0},   {0x10D0, 0x10F0, 0},  {0x561, 0x586, 0x30},
      {0x915, 0x939, 0},   {0x3041, 0x3096, 0}, {0x30A1, 0x30FA, 0},  {0x450, 0x45F, 0x50},
  };
  const char32_t* between[] = {U" ", U", ", U" 12 ", U"-", U" (", U") ", U"Li ", U"."};
  std::mt19937 random(27);
  std::vector<std::string> out;
  for (size_t n = 0; n < count; ++n) {
    std::u32string line;
    const auto& s = scripts[random() % std::size(scripts)];
    for (size_t w = 0, words = 1 + random() % 5; w < words; ++w) {
      if (w > 0 || random() % 3 == 0) line += between[random() % std::size(between)];
      const int caps = int(random() % 4);  // 0: first capital, 1: all, else none
      for (size_t i = 0, len = 1 + random() % 8; i < len; ++i) {
        char32_t c = s.lo + random() % (s.hi - s.lo + 1);
        if (s.capital && (caps == 1 || (caps == 0 && i == 0))) c -= s.capital;
        line += c;
      }
    }
    out.push_back(cp437::Utf8Of(line));
  }
  return out;
}

// The records and keys of whole lines, with the shortcuts and with every word given to ICU
// whole: the same bytes, where a word's neighbours and its place could count.
TEST(RomanizeShortcuts, LinesAreTheSameWithAndWithout) {
  std::vector<std::string> lines = {
      // a word at the line's start and end, after punctuation, between digits
      "Кудряшов",
      "NAME: Кудряшов, Григорий.",
      "(Ελένη)",
      "3Иван4",
      "Иван-Петров",
      // capitals of a whole word, the Greek final sigma, Cyrillic е at a word's start
      "ГРИГОРИЙ КУДРЯШОВ",
      "ΠΑΠΑΔΟΠΟΥΛΟΣ Παπαδόπουλος σοφός ΣΟΦΌΣ",
      "Елена ёлка Её еж",
      "Юрчук Щербаков Ъ ь",
      "Ђорђе Љубица Ўладзімір",
      // letters that a national romanization leaves to Any-Latin
      "Қазақстан Ғалым Ұлы Һ Ӂ",
      "ᾯδη ϗ",
      "ڤيكتور ٹوپی گل",
      // Han next to Latin and digits, the readings that hang on a neighbour, the repeat mark
      "王伟 王abc 张3 4李 x王x",
      "重庆 沈阳 秘鲁 令狐冲 长孙无忌 佐々木 々",
      "田中 学 (東京都)",
      "𠀀𠀁 㐀㐁 豈",
      // Korean, Arabic and Persian with ʿ and ʾ, Hebrew with points, the others
      "김민지 박영수 이",
      "عبد اللطيف طه علاء سماء",
      "محمد رضایی",
      "כהן דוד שָׁלוֹם",
      "მაჭარაშვილი ᲛᲐᲭᲐᲠᲐᲨᲕᲘᲚᲘ",
      "Ղազարյան Արամ ու",
      "ԵՒ Եւ և ՈՒ Ու ուու",
      "Їжак Ґанок Євгенія зграя ЗГОДА Згода",
      "कमल नमसत क",
      "शर्मा क्षत्रिय",
      "たなか きょう カタカナ",
      // Latin letters, and letters with combining marks
      "Müller Straße Łukasz Søren Ærø",
      "Mu\xCC\x88ller Кудря\xCC\x81шов e\xCC\x81",
      "ǅemal ǈ ǋ",
      "Dž Ǆ ĳ Ĳ",
  };
  for (const std::string& l : RandomLines(3000)) lines.push_back(l);
  for (const std::string& line : lines) {
    UseRomanizationShortcuts(false);
    const std::string record = Utf8ToCp437(line, CharUse::kText, 80);
    std::string keys;
    AppendSearchKeys(line, keys);
    UseRomanizationShortcuts(true);
    EXPECT_EQ(Utf8ToCp437(line, CharUse::kText, 80), record) << line;
    std::string shortKeys;
    AppendSearchKeys(line, shortKeys);
    EXPECT_EQ(shortKeys, keys) << line;
  }
}

// Any-Latin of every pair of letters of the scripts whose words are romanized a character at a
// time, capitals and small, as ICU gives the pair whole.
TEST(RomanizeShortcuts, PairsOfLettersRomanizeAsIcuRomanizesThem) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Transliterator> anyLatin(
      icu::Transliterator::createInstance("Any-Latin", UTRANS_FORWARD, status));
  ASSERT_TRUE(U_SUCCESS(status));
  const char32_t blocks[][2] = {{0x400, 0x4FF}, {0x10A0, 0x10FF}, {0x1C90, 0x1CBF}, {0x5D0, 0x5EA}};
  for (const auto& b : blocks) {
    for (char32_t x = b[0]; x <= b[1]; ++x) {
      for (char32_t y = b[0]; y <= b[1]; ++y) {
        const std::u32string pair{x, y};
        icu::UnicodeString u = icu::UnicodeString::fromUTF32(
            reinterpret_cast<const UChar32*>(pair.data()), int32_t(pair.size()));
        anyLatin->transliterate(u);
        std::string icu;
        u.toUTF8String(icu);
        ASSERT_EQ(cp437::Utf8Of(AnyLatinOfWord(pair)), icu) << cp437::Utf8Of(pair);
      }
    }
  }
}

}  // namespace
}  // namespace ravelo
