/*
 * Checks how ColourlessLook turns colour pairs into reverse, bold, underline and blink for a
 * terminal without colours. The table takes the colours from the palette constants the screen
 * elements use, so changing one of those can change an expected look here.
 */
#include "driver/colourless.h"

#include <gtest/gtest.h>

#include "console/screen.h"
#include "terminal/cell_style.h"
#include "ui/palette.h"

namespace ravelo {
namespace {

// Goes through StyleOf with no palette, so what comes back depends on the two colours and the row.
// The row matters: the view's colours give a plain look on row 5 but reverse on the last row,
// where the clock and date stand.
unsigned Look(int fg, int bg, int row = 5) {
  return StyleOf(MakeAttribute(fg, bg), row, Palette::kNone, ColourlessLook).attrs;
}

constexpr unsigned kRev = style::kReverse, kBold = style::kBold, kUnder = style::kUnderline;

TEST(ColourlessLook, EachScreenElementStaysVisible) {
  const int viewBg = kViewColors.bg;
  struct Case {
    const char* element;
    int fg, bg;
    // The exact set of attributes, compared as a whole, so an extra bit fails like a missing one.
    // Zero means plain text.
    unsigned want;
    // Stands for an ordinary row of the view. Entries name a row where the rule may depend on it:
    // the status row, or row 24 for the date error.
    int row = 5;
  };
  const Case cases[] = {
      {"view text", kViewColors.fg, viewBg, 0},
      {"label", kLabelColors.fg, kLabelColors.bg, kBold},
      {"** line", kStarLineFg, viewBg, kBold},
      {"single-search hit", kSearchTextFg, viewBg, kRev},
      {"OR term", kOrTermFg, viewBg, kRev},
      {"AND term", kAndTermFg, viewBg, kRev | kUnder},
      {"counter", kCounterColors.fg, kCounterColors.bg, kRev},
      {"status text", kStatusTextColors.fg, kStatusTextColors.bg, kRev, kRows},
      {"clock and date in the view's colours", kViewColors.fg, kViewColors.bg, kRev, kRows},
      {"date error on row 24", kDateErrorFg, kViewColors.bg, kRev | kUnder, 24},
      {"menu text, help field", kMenuTextFg, kMenuHelpBg, kRev},
      {"menu text, search field", kMenuTextFg, kMenuSearchBg, kRev},
      {"menu text, multi field", kMenuTextFg, kMenuMultiBg, kRev},
      {"menu text, more field", kMenuTextFg, kMenuMoreBg, kRev},
      {"menu text, exit field", kMenuTextFg, kMenuExitBg, kRev},
      {"menu key letter", kMenuKeyLetterFg, kMenuSearchBg, kRev | kBold},
      {"panel face", kPanelFaceColors.fg, kPanelFaceColors.bg, kRev | kBold},
      {"dialog prompt", kDialogPromptFg, kPanelFaceColors.bg, kRev},
      {"dialog input", kDialogInputFg, kPanelFaceColors.bg, kRev},
      {"single-search tag", kSingleTagColors.fg, kSingleTagColors.bg, kRev | kBold},
      {"multi-search tag", kMultiTagColors.fg, kMultiTagColors.bg, kRev},
      {"help text", kHelpTextColors.fg, kHelpTextColors.bg, kRev},
      {"help bracket", kHelpBracketColors.fg, kHelpBracketColors.bg, kRev},
      {"help key line", kHelpKeyLineFg, kHelpTextColors.bg, kRev | kBold},
      {"shadow", kShadowColors.fg, kShadowColors.bg, 0},
      {"closing curtain", kCurtainColors.fg, kCurtainColors.bg, 0},
      {"closing curtain on row 25", kCurtainColors.fg, kCurtainColors.bg, 0, kRows},
      {"intro", kIntroColors.fg, kIntroColors.bg, 0},
  };
  // Elements that share a background must still differ: an OR term is reversed, an AND term
  // reversed and underlined. The curtain stays plain even on row 25, where the view's own colours
  // would be reversed and leave a bright bar.
  for (const Case& c : cases) EXPECT_EQ(Look(c.fg, c.bg, c.row), c.want) << c.element;
  // Blinking survives the rule.
  EXPECT_EQ(StyleOf(MakeAttribute(kImportBusyFg, 0), 5, Palette::kNone, ColourlessLook).attrs,
            style::kBlink);
}

}  // namespace
}  // namespace ravelo
