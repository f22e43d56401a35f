#include "charset/transliterate.h"

#include <gtest/gtest.h>

#include <clocale>

#include "charset/cp437.h"

namespace ravelo {
namespace {

bool Acts(uint8_t b) {
  return b == 7 || (b >= 9 && b <= 13) || (b >= 28 && b <= 31);
}

// Every glyph the screen has, as text and as a typed key: the ones of acting bytes (•, ○, ♪, ▲ …)
// must come out as something else, and a typed one never as a control key.
TEST(Transliterate, NoGlyphBecomesAByteThatActsOrATypedControl) {
  for (int b = 128; b < 256; ++b) {
    const char32_t cp = cp437::ToUnicode(uint8_t(b));
    EXPECT_EQ(Cp437ForCharacter(cp, CharUse::kText), std::string(1, char(b))) << b;
    EXPECT_EQ(Cp437ForCharacter(cp, CharUse::kTyped), std::string(1, char(b))) << b;
  }
  for (int b = 1; b < 32; ++b) {
    const char32_t cp = cp437::ToUnicode(uint8_t(b));
    const std::string text = Cp437ForCharacter(cp, CharUse::kText);
    const std::string typed = Cp437ForCharacter(cp, CharUse::kTyped);
    ASSERT_FALSE(text.empty()) << b;
    ASSERT_FALSE(typed.empty()) << b;
    if (!Acts(uint8_t(b))) {
      EXPECT_EQ(text, std::string(1, char(b))) << b;
    }
    for (char c : text) EXPECT_FALSE(Acts(uint8_t(c))) << b;
    for (char c : typed) EXPECT_TRUE(uint8_t(c) >= 32 && uint8_t(c) != 127) << b;
  }
  EXPECT_EQ(Cp437ForCharacter(U'⌂', CharUse::kText), "\x7f");
  EXPECT_EQ(Cp437ForCharacter(U'⌂', CharUse::kTyped), "?");
}

// glibc transliterates by the locale in force (in plain C, ț would be "?"): the result must be
// the same whatever the user's locale is.
TEST(Transliterate, SameUnderTheCLocale) {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(Cp437ForCharacter(U'ț', CharUse::kText), "t");
  EXPECT_EQ(Cp437ForCharacter(U'ő', CharUse::kTyped), "o");
  std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
}  // namespace ravelo
