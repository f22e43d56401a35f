#include "charset/romanize_han.h"

#include <gtest/gtest.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <random>
#include <string>

#include "charset/cp437.h"

namespace ravelo {
namespace {

std::u32string Icu(const char* id, std::u32string_view word) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(
      icu::UnicodeString::fromUTF8(id), UTRANS_FORWARD, status));
  EXPECT_TRUE(U_SUCCESS(status)) << id;
  icu::UnicodeString u = icu::UnicodeString::fromUTF32(
      reinterpret_cast<const UChar32*>(word.data()), int32_t(word.size()));
  t->transliterate(u);
  std::u32string out;
  for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) out += char32_t(u.char32At(i));
  return out;
}

// Words of random ideographs from the common block and the rarer one, read as ICU reads
// the whole word: the spaces between syllables, the surname at the start of a name.
TEST(RomanizeHan, AWordReadsAsIcuReadsItWhole) {
  const struct {
    HanWay way;
    const char* ids[2];
  } ways[] = {
      {HanWay::kAscii, {"Any-Latin; Latin-ASCII", nullptr}},
      {HanWay::kToned, {"Any-Latin", "Any-Lower; Any-Latin"}},
      {HanWay::kNames, {"Han-Latin/Names; Any-Latin", nullptr}},
  };
  const char32_t blocks[][2] = {{0x4E00, 0x9FFF}, {0x3400, 0x4DBF}};
  std::mt19937 random(27);
  for (const auto& w : ways) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> t[2];
    for (int k = 0; k < 2 && w.ids[k]; ++k)
      t[k].reset(icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(w.ids[k]),
                                                     UTRANS_FORWARD, status));
    int taken = 0, words = 0;
    for (int n = 0; n < 1500; ++n, ++words) {
      std::u32string word;
      const size_t length = 1 + random() % 4;
      for (size_t i = 0; i < length; ++i) {
        // Mostly the common block, where names are written.
        const auto& b = blocks[random() % 8 < 6 ? 0 : 1];
        word += char32_t(b[0] + random() % (b[1] - b[0] + 1));
      }
      std::u32string mine;
      if (!RomanizeHanWord(word, w.way, mine)) continue;
      ++taken;
      for (int k = 0; k < 2 && t[k]; ++k) {
        icu::UnicodeString u = icu::UnicodeString::fromUTF32(
            reinterpret_cast<const UChar32*>(word.data()), int32_t(word.size()));
        t[k]->transliterate(u);
        std::string icu;
        u.toUTF8String(icu);
        ASSERT_EQ(cp437::Utf8Of(mine), icu) << cp437::Utf8Of(word) << " by " << w.ids[k];
      }
    }
    // The table takes nearly every word; only those with a character read by its neighbour go
    // to ICU.
    EXPECT_GT(taken, words * 9 / 10) << w.ids[0];
  }
}

TEST(RomanizeHan, ReadingsThatHangOnANeighbourAreLeftToIcu) {
  // 重庆 Chongqing, 沈阳, 秘鲁, 藏文; the surnames 令狐, 长孙; and what is not an ideograph of the
  // two blocks of the table (the repeat mark, a compatibility ideograph, one of the rarest, a
  // Latin letter).
  for (const char32_t* word : {U"重庆", U"沈阳", U"秘鲁", U"藏文", U"令狐冲", U"长孙", U"々",
                               U"\uF900", U"\U00020000", U"王a", U""}) {
    std::u32string out = U"kept";
    for (HanWay way : {HanWay::kAscii, HanWay::kToned, HanWay::kNames})
      EXPECT_FALSE(RomanizeHanWord(word, way, out)) << cp437::Utf8Of(word);
    EXPECT_EQ(out, U"kept");
  }
  // Where it matters: ICU reads 重 in 重庆 as chong, and alone as zhong.
  EXPECT_EQ(Icu("Any-Latin; Latin-ASCII", U"重庆"), U"chong qing");
  EXPECT_EQ(Icu("Any-Latin; Latin-ASCII", U"重"), U"zhong");
  // A surname reads as one only at the start: 单 shan first, dan after.
  std::u32string name;
  ASSERT_TRUE(RomanizeHanWord(U"单单", HanWay::kNames, name));
  EXPECT_EQ(name, Icu("Han-Latin/Names; Any-Latin", U"单单"));
  EXPECT_NE(name.substr(0, name.find(U' ')), name.substr(name.find(U' ') + 1));
}

}  // namespace
}  // namespace ravelo
