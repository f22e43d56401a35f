#include "terminal/cell_style.h"

#include <gtest/gtest.h>

#include <map>

#include "console/screen.h"

namespace ravelo {
namespace {

TEST(ChoosePalette, FollowsColoursPairsAndNoColor) {
  struct Case {
    bool noColor;
    int colors, pairs;
    Palette want;
  };
  const Case cases[] = {
      {false, 256, 65536, Palette::kSixteen},  // xterm-256color
      {false, 16, 129, Palette::kSixteen},     // just enough pairs for 16 x 8
      {false, 16, 128, Palette::kEight},
      {false, 8, 64, Palette::kEight},  // xterm, linux, screen
      {false, 8, 56, Palette::kNone},
      {false, 2, 0, Palette::kNone},  // vt100
      {false, 0, 0, Palette::kNone},
      {true, 256, 65536, Palette::kNone},
      {true, 8, 64, Palette::kNone},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChoosePalette(c.noColor, c.colors, c.pairs), c.want)
        << c.noColor << " " << c.colors << " " << c.pairs;
}

TEST(StyleOf, PicksPairAndAttributes) {
  struct Case {
    int fg, bg;
    Palette palette;
    CellStyle want;
  };
  const Case cases[] = {
      {15, 1, Palette::kSixteen, {1 + 15 * 8 + 1, 0, false}},
      {31, 1, Palette::kSixteen, {1 + 15 * 8 + 1, style::kBlink, false}},
      {1, 1, Palette::kSixteen, {1 + 1 * 8 + 1, 0, true}},
      // 8 colours: bright as bold on the base colour.
      {15, 1, Palette::kEight, {1 + 7 * 7 + 1, style::kBold, false}},
      {14, 0, Palette::kEight, {1 + 6 * 7 + 0, style::kBold, false}},
      // A bright colour on its own base colour: grey, or black on grey; dark grey loses its bold.
      {9, 1, Palette::kEight, {1 + 7 * 7 + 1, style::kBold, false}},
      {15, 7, Palette::kEight, {1 + 0 * 7 + 6, style::kBold, false}},
      {8, 0, Palette::kEight, {1 + 7 * 7 + 0, 0, false}},
      {2, 2, Palette::kEight, {1 + 7 * 7 + 2, 0, true}},
      // No colours and no rule: only blinking shows.
      {15, 1, Palette::kNone, {0, 0, false}},
      {16 + 15, 0, Palette::kNone, {0, style::kBlink, false}},
      {3, 3, Palette::kNone, {0, 0, true}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StyleOf(MakeAttribute(c.fg, c.bg), 1, c.palette, nullptr), c.want)
        << c.fg << " on " << c.bg << " palette " << int(c.palette);
}

TEST(StyleOf, WithoutColoursAsksTheRuleWithTheCellsRowAndColours) {
  const ColourlessRule rule = [](int row, int fg, int bg) -> unsigned {
    if (row == 25) return style::kReverse;
    return fg == 12 && bg == 1 ? style::kUnderline : style::kBold;
  };
  EXPECT_EQ(StyleOf(MakeAttribute(12, 1), 3, Palette::kNone, rule).attrs, style::kUnderline);
  EXPECT_EQ(StyleOf(MakeAttribute(16 + 12, 1), 3, Palette::kNone, rule).attrs,
            style::kUnderline | style::kBlink);
  EXPECT_EQ(StyleOf(MakeAttribute(1, 5), 3, Palette::kNone, rule).attrs, style::kBold);
  EXPECT_EQ(StyleOf(MakeAttribute(12, 1), 25, Palette::kNone, rule).attrs, style::kReverse);
  // The rule is for colourless terminals only.
  EXPECT_EQ(StyleOf(MakeAttribute(12, 1), 3, Palette::kSixteen, rule).attrs, 0u);
}

// Every pair a cell uses is set up, with the cell's colours in ANSI numbers.
TEST(PairsOf, HoldsThePairOfEveryCellWithItsColours) {
  const short ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // PC order: blue is ANSI 4, red ANSI 1
  for (Palette palette : {Palette::kSixteen, Palette::kEight}) {
    std::map<short, PairColours> pairs;
    for (const PairColours& p : PairsOf(palette)) {
      EXPECT_TRUE(pairs.emplace(p.pair, p).second) << "pair " << p.pair << " twice";
      EXPECT_GE(p.pair, 1);
      EXPECT_LE(p.pair, palette == Palette::kEight ? 63 : 128);
    }
    for (int attr = 0; attr < 128; ++attr) {
      const int fg = attr & 15, bg = attr >> 4;
      const CellStyle s = StyleOf(uint8_t(attr), 1, palette, nullptr);
      if (s.blank) continue;
      ASSERT_TRUE(pairs.count(s.pair)) << "attribute " << attr;
      const PairColours& p = pairs[s.pair];
      EXPECT_EQ(p.bg, ansi[bg]) << "attribute " << attr;
      if (palette == Palette::kSixteen) {
        EXPECT_EQ(p.fg, ansi[fg & 7] + (fg & 8)) << "attribute " << attr;
      } else if ((fg & 7) != bg) {
        EXPECT_EQ(p.fg, ansi[fg & 7]) << "attribute " << attr;
      }
    }
  }
  EXPECT_TRUE(PairsOf(Palette::kNone).empty());
}

}  // namespace
}  // namespace ravelo
