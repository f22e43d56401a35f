#include "driver/colourless.h"

#include "console/screen.h"
#include "terminal/cell_style.h"
#include "ui/palette.h"

namespace ravelo {

unsigned ColourlessLook(int row, int fg, int bg) {
  // The clock, status and date row shares the view's colours in places: it stands off whole, but
  // for the black that the closing curtain leaves behind.
  if (row == kRows && bg != kCurtainColors.bg)
    return style::kReverse | (bg > 1 && fg >= 8 ? style::kBold : 0u);
  // The dark backgrounds (the view's, black) stay plain; the lighter ones are the panels, the key
  // menu, the date line and the help window, which stand off the view in reverse video, with the
  // key letters and bright text in bold.
  if (bg != kViewColors.bg && bg != 0) return style::kReverse | (fg >= 8 ? style::kBold : 0u);
  // On the view: the hits in reverse video, the AND terms told from the OR terms by underline.
  if (fg == kSearchTextFg || fg == kOrTermFg) return style::kReverse;
  if (fg == kAndTermFg) return style::kReverse | style::kUnderline;
  if (fg == kLabelColors.fg || fg == kStarLineFg) return style::kBold;
  return 0;
}

}  // namespace ravelo
