#include "driver/colourless.h"

#include <gtest/gtest.h>

#include "console/screen.h"
#include "terminal/cell_style.h"
#include "ui/palette.h"

namespace ravelo {
namespace {

unsigned Look(int fg, int bg, int row = 5) {
  return StyleOf(MakeAttribute(fg, bg), row, Palette::kNone, ColourlessLook).attrs;
}

constexpr unsigned kRev = style::kReverse, kBold = style::kBold, kUnder = style::kUnderline;

TEST(ColourlessLook, EachScreenElementStaysVisible) {
  const int viewBg = ViewColors.bg;
  struct Case {
    const char* element;
    int fg, bg;
    unsigned want;
    int row = 5;
  };
  const Case cases[] = {
      {"view text", ViewColors.fg, viewBg, 0},
      {"label", LabelColors.fg, LabelColors.bg, kBold},
      {"** line", StarLineFg, viewBg, kBold},
      {"single-search hit", SearchTextFg, viewBg, kRev},
      {"OR term", OrTermFg, viewBg, kRev},
      {"AND term", AndTermFg, viewBg, kRev | kUnder},
      {"counter", CounterColors.fg, CounterColors.bg, kRev},
      {"status text", StatusTextColors.fg, StatusTextColors.bg, kRev, kRows},
      {"clock and date in the view's colours", ViewColors.fg, ViewColors.bg, kRev, kRows},
      {"date error on row 24", DateErrorFg, ViewColors.bg, kRev | kUnder, 24},
      {"menu text, help field", MenuTextFg, MenuHelpBg, kRev},
      {"menu text, search field", MenuTextFg, MenuSearchBg, kRev},
      {"menu text, multi field", MenuTextFg, MenuMultiBg, kRev},
      {"menu text, more field", MenuTextFg, MenuMoreBg, kRev},
      {"menu text, exit field", MenuTextFg, MenuExitBg, kRev},
      {"menu key letter", MenuKeyLetterFg, MenuSearchBg, kRev | kBold},
      {"panel face", PanelFaceColors.fg, PanelFaceColors.bg, kRev | kBold},
      {"dialog prompt", DialogPromptFg, PanelFaceColors.bg, kRev},
      {"dialog input", DialogInputFg, PanelFaceColors.bg, kRev},
      {"single-search tag", SingleTagColors.fg, SingleTagColors.bg, kRev | kBold},
      {"multi-search tag", MultiTagColors.fg, MultiTagColors.bg, kRev},
      {"help text", HelpTextColors.fg, HelpTextColors.bg, kRev},
      {"help bracket", HelpBracketColors.fg, HelpBracketColors.bg, kRev},
      {"help key line", HelpKeyLineFg, HelpTextColors.bg, kRev | kBold},
      {"shadow", ShadowColors.fg, ShadowColors.bg, 0},
      {"closing curtain", CurtainColors.fg, CurtainColors.bg, 0},
      {"intro", IntroColors.fg, IntroColors.bg, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Look(c.fg, c.bg, c.row), c.want) << c.element;
  // Blinking survives the rule.
  EXPECT_EQ(StyleOf(MakeAttribute(ImportBusyFg, 0), 5, Palette::kNone, ColourlessLook).attrs,
            style::kBlink);
}

}  // namespace
}  // namespace ravelo
