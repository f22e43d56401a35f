#include "driver/colourless.h"

#include <gtest/gtest.h>

#include "console/screen.h"
#include "terminal/cell_style.h"
#include "ui/palette.h"

namespace ravelo {
namespace {

unsigned Look(int fg, int bg) {
  return StyleOf(MakeAttribute(fg, bg), Palette::kNone, ColourlessLook).attrs;
}

constexpr unsigned kRev = style::kReverse, kBold = style::kBold, kUnder = style::kUnderline;

TEST(ColourlessLook, EachScreenElementStaysVisible) {
  const int viewBg = ViewColors.bg;
  struct Case {
    const char* element;
    int fg, bg;
    unsigned want;
  };
  const Case cases[] = {
      {"view text", ViewColors.fg, viewBg, 0},
      {"label", LabelColors.fg, LabelColors.bg, kBold},
      {"** line", StarLineFg, viewBg, kBold},
      {"single-search hit", SearchTextFg, viewBg, kRev},
      {"OR term", OrTermFg, viewBg, kRev},
      {"AND term", AndTermFg, viewBg, kRev | kUnder},
      {"counter", CounterColors.fg, CounterColors.bg, kRev},
      {"status text and date line", StatusTextColors.fg, StatusTextColors.bg, kRev},
      {"date error", DateErrorFg, StatusTextColors.bg, kRev | kBold},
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
  for (const Case& c : cases) EXPECT_EQ(Look(c.fg, c.bg), c.want) << c.element;
  // Blinking survives the rule.
  EXPECT_EQ(StyleOf(MakeAttribute(ImportBusyFg, 0), Palette::kNone, ColourlessLook).attrs,
            style::kBlink);
}

}  // namespace
}  // namespace ravelo
