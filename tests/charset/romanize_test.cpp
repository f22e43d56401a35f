#include "charset/romanize.h"

#include <gtest/gtest.h>

#include <clocale>

#include "charset/cp437.h"

namespace ravelo {
namespace {

bool Acts(uint8_t b) {
  return b == 7 || (b >= 9 && b <= 13) || (b >= 28 && b <= 31);
}

// One line per script, in strings that ICU 72 (Debian 12) and ICU 76 (Debian 13) romanize alike.
TEST(Romanize, OneLinePerScript) {
  struct Case {
    const char* what;
    const char* utf8;
    std::string cp437;
  } cases[] = {
      {"Greek", "Δημήτρης Παπαδόπουλος", "Demetres Papadopoulos"},
      {"Cyrillic", "Иван Петрович Сидоров", "Ivan Petrovic Sidorov"},
      {"Han", "王伟", "wang wei"},
      {"Hangul", "김민준", "gimminjun"},
      {"Latin letters code page 437 lacks", "Søren Ørsted", "Soren Orsted"},
      {"Latin, the letter code page 437 has stays", "Łukasz Żółć", "Lukasz Z\xA2l\x63"},
      {"Turkish", "Çağrı Öztürk",
       "\x80"
       "agri \x99zt\x81rk"},
      {"a Greek word all in code page 437 keeps its glyphs", "πα", "\xE3\xE0"},
      {"mixed scripts in one line", "NAME: Иван 王伟 Müller", "NAME: Ivan wang wei M\x81ller"},
      {"a decomposed accent that code page 437 has composed", "Mu\xCC\x88ller", "M\x81ller"},
      {"a lone combining mark", "\xCC\x81x", "x"},
      {"an emoji, which has no Latin form", "ok \xF0\x9F\x98\x80!", "ok ?!"},
      {"invalid UTF-8", "a\xC0\xAFz\xFF", "a??z?"},
      {"an Arabic ʿayn as an apostrophe", "عبد", "'bd"},
      {"the repeat mark repeats", "佐々木", "zuo zuo mu"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp437(c.utf8, CharUse::kText), c.cp437) << c.what;
}

TEST(Romanize, TheCutComesAfterTheRomanization) {
  EXPECT_EQ(Utf8ToCp437("王伟", CharUse::kText, 6), "wang w");
  EXPECT_EQ(Utf8ToCp437(std::string(77, 'x') + " 김민준", CharUse::kText, 80),
            std::string(77, 'x') + " gi");
  // 100,000 Han characters in one word: romanized only as far as the cut needs.
  std::string han;
  for (int i = 0; i < 100000; ++i) han += "王";
  const std::string record = Utf8ToCp437(han, CharUse::kText, 80);
  EXPECT_EQ(record.size(), 80u);
  EXPECT_EQ(record.find('?'), std::string::npos);
  EXPECT_TRUE(record.starts_with("wang wang")) << record;
}

// Typed, a character without a Latin form is kUnmatchable, never the "?" that a typed "?" is.
TEST(Romanize, TypedTextKeepsAQuestionMarkApartFromTheUnmatchable) {
  EXPECT_EQ(Utf8ToCp437("Παπαδόπουλος", CharUse::kTyped), "Papadopoulos");
  const std::string emoji = Utf8ToCp437("a\xF0\x9F\x98\x80?", CharUse::kTyped);
  EXPECT_EQ(emoji, std::string("a") + kUnmatchable + "?");
  EXPECT_FALSE(CanMatch(emoji));
  EXPECT_TRUE(CanMatch("a?"));
}

// Every glyph the screen has, as text and as typed: the ones of acting bytes (•, ○, ♪, ▲ …) must
// come out as something else, and a typed one never as a control key.
TEST(Romanize, NoGlyphBecomesAByteThatActsOrATypedControl) {
  for (int b = 128; b < 256; ++b) {
    const std::u32string cp(1, cp437::ToUnicode(uint8_t(b)));
    EXPECT_EQ(RomanizeToCp437(cp, CharUse::kText), std::string(1, char(b))) << b;
    EXPECT_EQ(RomanizeToCp437(cp, CharUse::kTyped), std::string(1, char(b))) << b;
  }
  for (int b = 1; b < 32; ++b) {
    const std::u32string cp(1, cp437::ToUnicode(uint8_t(b)));
    const std::string text = RomanizeToCp437(cp, CharUse::kText);
    const std::string typed = RomanizeToCp437(cp, CharUse::kTyped);
    ASSERT_FALSE(text.empty()) << b;
    ASSERT_FALSE(typed.empty()) << b;
    if (!Acts(uint8_t(b))) {
      EXPECT_EQ(text, std::string(1, char(b))) << b;
    }
    for (char c : text) EXPECT_FALSE(Acts(uint8_t(c))) << b;
    for (char c : typed)
      EXPECT_TRUE((uint8_t(c) >= 32 && uint8_t(c) != 127) || c == kUnmatchable) << b;
  }
  EXPECT_EQ(RomanizeToCp437(U"⌂", CharUse::kText), "\x7f");
  EXPECT_EQ(RomanizeToCp437(U"⌂", CharUse::kTyped), std::string(1, kUnmatchable));
}

TEST(Romanize, SameUnderTheCLocale) {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(Utf8ToCp437("Łukasz Сидоров", CharUse::kText), "Lukasz Sidorov");
  std::setlocale(LC_ALL, saved.c_str());
}

// A transliterator that cannot be opened is no romanization: what code page 437 lacks becomes
// "?", and what it has is still its byte.
TEST(Romanize, RulesThatDoNotOpenLeaveQuestionMarks) {
  UseRomanizationRules("No-Such-Rules");
  const std::string got = Utf8ToCp437("Ivan Иван Müller", CharUse::kText);
  UseRomanizationRules(kRomanizationRules);
  EXPECT_EQ(got, "Ivan ???? M\x81ller");
  EXPECT_EQ(Utf8ToCp437("Иван", CharUse::kText), "Ivan");
}

// A text that code page 437 can spell, accents, glyphs and a Greek word of its letters included,
// never pays for ICU's transliterator; the first character it lacks makes it.
TEST(Romanize, TheTransliteratorIsMadeOnlyWhenFirstNeeded) {
  UseRomanizationRules(kRomanizationRules);
  EXPECT_EQ(
      Utf8ToCp437("NAME: Jos\xC3\xA9 M\xC3\xBCller \xC2\xBD \xCF\x80\xCE\xB1", CharUse::kText),
      "NAME: Jos\x82 M\x81ller \xAB \xE3\xE0");
  EXPECT_EQ(RomanizeToCp437(U"Mu\u0308ller", CharUse::kTyped), "M\x81ller");
  EXPECT_FALSE(RomanizationOpened());
  EXPECT_EQ(Utf8ToCp437("Søren", CharUse::kText), "Soren");
  EXPECT_TRUE(RomanizationOpened());
}

}  // namespace
}  // namespace ravelo
