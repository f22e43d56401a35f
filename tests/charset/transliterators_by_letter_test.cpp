#include "charset/transliterators_by_letter.h"

#include <gtest/gtest.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "charset/cp437.h"

namespace ravelo {
namespace {

std::unique_ptr<icu::Transliterator> Icu(const LetterWay& way) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError;
  const icu::UnicodeString id = icu::UnicodeString::fromUTF8(way.id);
  std::unique_ptr<icu::Transliterator> t(
      way.rules
          ? icu::Transliterator::createFromRules("test", id, UTRANS_FORWARD, parseError, status)
          : icu::Transliterator::createInstance(id, UTRANS_FORWARD, status));
  return U_SUCCESS(status) ? std::move(t) : nullptr;
}

std::vector<char32_t> Letters(const LetterWay& way) {
  std::vector<char32_t> out;
  for (const LetterRange& r : way.letters)
    for (char32_t c = r.lo; c <= r.hi; ++c) out.push_back(c);
  return out;
}

// Words made letter by letter as ICU makes them whole: every word of one, two and three of a
// way's letters (where the rules' contexts lie), and random longer ones. A way of pairs takes
// every word; one that looks a letter back or ahead may leave some to ICU, but not most.
class EachLetterWay : public ::testing::TestWithParam<size_t> {};

TEST_P(EachLetterWay, WordsAreAsIcuMakesThemWhole) {
  std::mt19937 random(27);
  {
    const size_t way = GetParam();
    const LetterWay& w = LetterWays()[way];
    const std::unique_ptr<icu::Transliterator> icu = Icu(w);
    ASSERT_TRUE(icu) << w.id;
    size_t words = 0, taken = 0;
    auto check = [&](const std::u32string& word) {
      ++words;
      std::u32string ours;
      if (!TransliterateByLetters(way, word, ours)) {
        if (w.model == LetterModel::kPairs) return ::testing::AssertionFailure() << "left to ICU";
        return ::testing::AssertionSuccess();
      }
      ++taken;
      icu::UnicodeString u = icu::UnicodeString::fromUTF32(
          reinterpret_cast<const UChar32*>(word.data()), int32_t(word.size()));
      icu->transliterate(u);
      std::string whole;
      u.toUTF8String(whole);
      if (cp437::Utf8Of(ours) == whole) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << cp437::Utf8Of(ours) << " for ICU's " << whole;
    };
    const std::vector<char32_t> letters = Letters(w);
    for (char32_t x : letters) {
      ASSERT_TRUE(check({x})) << w.id << ": " << cp437::Utf8Of(std::u32string{x});
      for (char32_t y : letters) {
        ASSERT_TRUE(check({x, y})) << w.id << ": " << cp437::Utf8Of(std::u32string{x, y});
        for (char32_t z : letters)
          ASSERT_TRUE(check({x, y, z})) << w.id << ": " << cp437::Utf8Of(std::u32string{x, y, z});
      }
    }
    // Rules that look back or ahead can chain over longer words: those ways get more of them.
    const int longer = w.model == LetterModel::kPairs ? 20000 : 100000;
    for (int n = 0; n < longer; ++n) {
      std::u32string word;
      for (size_t i = 0, len = 4 + random() % 7; i < len; ++i)
        word += letters[random() % letters.size()];
      ASSERT_TRUE(check(word)) << w.id << ": " << cp437::Utf8Of(word);
    }
    EXPECT_GT(taken, words * 3 / 4) << w.id;
  }
}

// One test a way, so that they run side by side.
INSTANTIATE_TEST_SUITE_P(TransliteratorsByLetter, EachLetterWay,
                         ::testing::Range(size_t(0), LetterWays().size()));

TEST(TransliteratorsByLetter, LeavesAWordWithOtherCharactersToIcu) {
  ASSERT_FALSE(LetterWaysOf("Any-Lower; Georgian-Latin/BGN; Any-Latin").empty());
  const size_t georgian = LetterWaysOf("Any-Lower; Georgian-Latin/BGN; Any-Latin")[0];
  std::u32string out = U"kept";
  // a Latin letter, a mark, a letter of another script
  for (std::u32string_view word : {U"მაჭa", U"მა\u0301ჭ", U"მაж"}) {
    EXPECT_FALSE(TransliterateByLetters(georgian, word, out));
    EXPECT_EQ(out, U"kept");
  }
  EXPECT_TRUE(TransliterateByLetters(georgian, U"მაჭარაშვილი", out));
  EXPECT_EQ(cp437::Utf8Of(out), "keptmach’arashvili");
}

}  // namespace
}  // namespace ravelo
