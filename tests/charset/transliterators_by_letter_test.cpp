#include "charset/transliterators_by_letter.h"

#include <gtest/gtest.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>
#include <vector>

#include "charset/cp437.h"
#include "charset/romanize.h"

namespace ravelo {
namespace {

std::string Utf8(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) cp437::AppendUtf8(out, c);
  return out;
}

// Every word of one, two and three of a way's letters, made letter by letter, as ICU makes the
// whole word: the rules' contexts reach no further than a pair, so a longer word holds nothing
// these do not.
TEST(TransliteratorsByLetter, EveryWordOfUpToThreeLettersIsIcus) {
  for (const LetterWay& way : LetterWays()) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> icu(icu::Transliterator::createInstance(
        icu::UnicodeString::fromUTF8(way.id), UTRANS_FORWARD, status));
    ASSERT_TRUE(U_SUCCESS(status)) << way.id;
    std::vector<char32_t> letters;
    for (const LetterRange& r : way.letters)
      for (char32_t c = r.lo; c <= r.hi; ++c) letters.push_back(c);
    const size_t way_at = size_t(&way - LetterWays().data());
    auto check = [&](const std::u32string& word) {
      icu::UnicodeString u = icu::UnicodeString::fromUTF32(
          reinterpret_cast<const UChar32*>(word.data()), int32_t(word.size()));
      icu->transliterate(u);
      std::string whole;
      u.toUTF8String(whole);
      std::u32string ours;
      if (!TransliterateByLetters(way_at, word, ours)) return ::testing::AssertionFailure();
      if (Utf8(ours) == whole) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << Utf8(ours) << " for ICU's " << whole;
    };
    for (char32_t x : letters) {
      ASSERT_TRUE(check({x})) << way.id << ": " << Utf8(std::u32string{x});
      for (char32_t y : letters) {
        ASSERT_TRUE(check({x, y})) << way.id << ": " << Utf8(std::u32string{x, y});
        for (char32_t z : letters)
          ASSERT_TRUE(check({x, y, z})) << way.id << ": " << Utf8(std::u32string{x, y, z});
      }
    }
  }
}

TEST(TransliteratorsByLetter, LeavesAWordWithOtherCharactersToIcu) {
  const size_t georgian = LetterWayOf("Any-Lower; Georgian-Latin/BGN; Any-Latin");
  ASSERT_NE(georgian, std::string_view::npos);
  std::u32string out = U"kept";
  // a Latin letter, a mark, a letter of another script
  for (std::u32string_view word : {U"მაჭa", U"მა\u0301ჭ", U"მაж"}) {
    EXPECT_FALSE(TransliterateByLetters(georgian, word, out));
    EXPECT_EQ(out, U"kept");
  }
  EXPECT_TRUE(TransliterateByLetters(georgian, U"მაჭარაშვილი", out));
  EXPECT_EQ(Utf8(out), "keptmach’arashvili");
}

}  // namespace
}  // namespace ravelo
