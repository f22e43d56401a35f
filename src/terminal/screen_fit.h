// Where the 80 x 25 screen stands in a terminal window, and when a one-line move of the view can
// go out as the terminal's own scrolling. No curses here, so that both can be tested on their own.
#pragma once

#include "console/screen.h"

namespace ravelo {

// Centred in a larger window; at 24 rows, row 25 is left out. A screen of more rows (--fill) in a
// window that has fewer shows its top rows.
struct Placement {
  int top = 0;
  int left = 0;
  int shownRows = kRows;
  bool operator==(const Placement&) const = default;
};

// A window smaller than 80 x 24 shows no screen at all.
bool ScreenFits(int height, int width);
Placement PlaceIn(int height, int width, int rows = kRows);

// How far rows 1 to rows moved between shown and next: 1 when they moved up by one line (the
// view went down), -1 when they moved down by one, 0 when it is no one-line move. Fewer than 2
// rows never scroll.
int ScrollStep(const CellGrid& shown, const CellGrid& next, int rows);

}  // namespace ravelo
