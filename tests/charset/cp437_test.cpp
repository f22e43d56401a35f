/*
 * Checks the conversions between code page 437 bytes and Unicode glyphs, the ASCII look-alike of a
 * byte, and the UTF-8 form of a glyph. A byte always has a glyph, but a glyph may have no byte, so
 * the way back yields an optional.
 */
#include "charset/cp437.h"

#include <gtest/gtest.h>

namespace ravelo {
namespace {

TEST(Cp437Test, GlyphsOfTheControlRangeAndTheUpperHalf) {
  const struct {
    int byte;
    char32_t glyph;
  } cases[] = {
      {0, U' '},   {1, U'☺'},   {7, U'•'},   {13, U'♪'},  {27, U'←'},
      {31, U'▼'},  {'A', U'A'}, {'~', U'~'}, {127, U'⌂'}, {128, U'Ç'},
      {158, U'₧'}, {176, U'░'}, {186, U'║'}, {201, U'╔'}, {205, U'═'},
      {219, U'█'}, {225, U'ß'}, {236, U'∞'}, {254, U'■'}, {255, U'\u00A0'},
  };
  for (const auto& c : cases) EXPECT_EQ(cp437::ToUnicode(uint8_t(c.byte)), c.glyph) << c.byte;
}

TEST(Cp437Test, EveryByteComesBackFromItsGlyph) {
  // Starts at 1 because bytes 0 and 32 share the blank glyph, and the way back picks 32. Byte 255
  // does come back, since its glyph is U+00A0 and not the plain blank.
  for (int b = 1; b < 256; ++b) EXPECT_EQ(cp437::FromUnicode(cp437::ToUnicode(uint8_t(b))), b) << b;
  EXPECT_EQ(cp437::FromUnicode(U' '), 32);  // not 0, which only shows as a blank
  EXPECT_EQ(cp437::FromUnicode(U'€'), std::nullopt);
  EXPECT_EQ(cp437::FromUnicode(U'ł'), std::nullopt);
}

TEST(Cp437Test, AsciiLookAlikesArePrintableAndNeverAQuestionMarkForAGlyph) {
  for (int b = 0; b < 256; ++b) {
    const char a = cp437::AsciiLookAlike(uint8_t(b));
    EXPECT_TRUE(a >= 32 && a <= 126) << b;
    // 0xA8 is the inverted question mark.
    if (b != '?' && b != 0xA8) {
      // A "?" for any other byte would mean a glyph that was given no look-alike.
      EXPECT_NE(a, '?') << b;
    }
  }
  const struct {
    char32_t glyph;
    char ascii;
  } cases[] = {
      {U'═', '='}, {U'║', '|'}, {U'─', '-'}, {U'│', '|'},      {U'╔', '+'}, {U'┼', '+'},
      {U'╧', '+'}, {U'█', '#'}, {U'░', '#'}, {U'▒', '#'},      {U'▓', '#'}, {U'↑', '^'},
      {U'↓', 'v'}, {U'←', '<'}, {U'→', '>'}, {U'▲', '^'},      {U'▼', 'v'}, {U'é', 'e'},
      {U'Ç', 'C'}, {U'Ñ', 'N'}, {U'ÿ', 'y'}, {U'\u00A0', ' '},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cp437::AsciiLookAlike(*cp437::FromUnicode(c.glyph)), c.ascii) << uint32_t(c.glyph);
  EXPECT_EQ(cp437::AsciiLookAlike(0), ' ');
  EXPECT_EQ(cp437::AsciiLookAlike('x'), 'x');
}

TEST(Cp437Test, Utf8OfOneTwoAndThreeByteGlyphs) {
  std::string s;
  cp437::AppendUtf8(s, U'A');
  cp437::AppendUtf8(s, U'é');
  cp437::AppendUtf8(s, U'═');
  // Each call appends to what is there: 41 for A, C3 A9 for U+00E9, E2 95 90 for U+2550.
  EXPECT_EQ(s, "A\xC3\xA9\xE2\x95\x90");
}

}  // namespace
}  // namespace ravelo
