/*
 * Computes placement and scroll steps from the arguments alone, keeping no state between calls.
 */
#include "terminal/screen_fit.h"

#include <algorithm>
#include <cstddef>

namespace ravelo {

bool ScreenFits(int height, int width) {
  return height >= kRows - 1 && width >= kCols;
}

Placement PlaceIn(int height, int width, int rows) {
  Placement p;
  // An odd spare row goes below: height 30 with 25 rows gives top 2, leaving 3 under the screen.
  p.top = height > rows ? (height - rows) / 2 : 0;
  p.left = width > kCols ? (width - kCols) / 2 : 0;
  p.shownRows = height >= rows ? rows : std::max(height, 0);
  return p;
}

int ScrollStep(const CellGrid& shown, const CellGrid& next, int rows) {
  // Both grids must hold the region, since the checks below index up to rows - 1 in each.
  if (rows < 2 || rows > shown.Rows() || rows > next.Rows()) return 0;
  auto rowsEqual = [&](int nextFrom, int shownFrom, int count) {
    for (int i = 0; i < count; ++i)
      if (next[std::size_t(nextFrom + i)] != shown[std::size_t(shownFrom + i)]) return false;
    return true;
  };
  // A row that stayed where it was at either end of the region: no scroll pays off.
  if (next[0] == shown[0] || next[std::size_t(rows - 1)] == shown[std::size_t(rows - 1)]) return 0;
  // Row i of next must equal row i + 1 of shown; the row that came in at the bottom is not
  // compared.
  if (rowsEqual(0, 1, rows - 1)) return 1;
  if (rowsEqual(1, 0, rows - 1)) return -1;
  return 0;
}

}  // namespace ravelo
