// The pieces of the frame writer's set-up that need no terminal: the glyphs each byte shows as,
// the colours in one sequence, and terminfo strings without their padding.
#include "terminal/frame_setup.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "terminal/terminfo.h"

namespace ravelo {
namespace {

std::string BytesOf(const GlyphBytes& g) {
  return std::string(g.bytes, g.size);
}

TEST(FrameSetup, GlyphsAreUnicodeInAUtf8LocaleAndLookAlikesElsewhere) {
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  const std::array<GlyphBytes, 256> utf8 = TerminalGlyphs(true);
  const std::array<GlyphBytes, 256> plain = TerminalGlyphs(false);
  std::setlocale(LC_CTYPE, saved.c_str());
  const struct {
    uint8_t b;
    const char* utf8;
    const char* plain;
  } cases[] = {
      {'A', "A", "A"},     {0, " ", " "},       {205, "\u2550", "="},  {219, "\u2588", "#"},
      {24, "\u2191", "^"}, {25, "\u2193", "v"}, {0x81, "\u00fc", "u"},  // ü
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BytesOf(utf8[c.b]), c.utf8) << int(c.b);
    EXPECT_EQ(BytesOf(plain[c.b]), c.plain) << int(c.b);
  }
}

TEST(FrameSetup, TwoPlainColourSequencesBecomeOne) {
  const struct {
    std::string fg, bg, both;
  } cases[] = {
      {"\e[37m", "\e[44m", "\e[37;44m"},
      {"\e[38;5;15m", "\e[48;5;4m", "\e[38;5;15;48;5;4m"},
      {"\e[37m", "\e[?44m", "\e[37m\e[?44m"},  // not plain: one after the other
      {"\e[m", "\e[44m", "\e[m\e[44m"},        // too short to merge
      {"", "\e[44m", "\e[44m"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BothColours(c.fg, c.bg), c.both) << testing::PrintToString(c.fg + c.bg);
}

TEST(Terminfo, PaddingIsTakenOut) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"\e[H\e[2J$<50>", "\e[H\e[2J"}, {"$<5*/>\e[K", "\e[K"},       {"a$<2>b$<3>c", "abc"},
      {"cost $5", "cost $5"},          {"$<unclosed", "$<unclosed"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(WithoutPadding(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace ravelo
