/*
 * Draws the opening and closing animations straight onto the console, as runs of fill characters
 * with pauses between them, and offers for each a shortcut that goes directly to an end screen.
 * The caller's delayFactor is handed to every pause. The opening sets its own colours, whereas the
 * curtain and its shortcut paint with whatever colours are in force when they are called.
 */
#include "driver/animations.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "ui/delay.h"
#include "ui/palette.h"

namespace ravelo {

namespace {

void PrintLineAt(Console& con, int row, int col, const std::string& s) {
  con.MoveCursor(row, col);
  con.PrintLine(s);
}

}  // namespace

void IntroAnimation(Console& con, float delayFactor) {
  con.SetColors(kIntroColors.fg, kIntroColors.bg);
  PrintLineAt(con, 12, 39, std::string(1, char(176)));
  Pause(con, delayFactor, 200);
  PrintLineAt(con, 12, 38, std::string(3, char(176)));
  Pause(con, delayFactor, 100);
  PrintLineAt(con, 12, 37, std::string(5, char(176)));
  Pause(con, delayFactor, 100);
  struct Step {
    int firstRow, lastRow, col, width;
  };
  // Each box is centred on row 12 and about column 39: {11, 13, 33, 13} fills rows 11 to 13,
  // columns 33 to 45.
  static constexpr Step kSteps[] = {
      {11, 13, 33, 13}, {10, 14, 31, 17}, {9, 15, 27, 25}, {8, 16, 19, 41}, {7, 17, 8, 62}};
  for (int k = 1; k <= 5; ++k) {
    const Step& s = kSteps[k - 1];
    const std::string fill(size_t(s.width), ':');
    for (int row = s.firstRow; row <= s.lastRow; ++row) PrintLineAt(con, row, s.col, fill);
    // The pause shrinks from 130 at k = 1 to 50 at k = 5, so the growth speeds up.
    Pause(con, delayFactor, (15 - 2 * k) * 10);
  }
  con.ClearScreen();
}

void ClosingCurtain(Console& con, float delayFactor) {
  const std::string row(kCols, ' ');
  const std::string piece(3, ' ');
  // Thirteen steps on a screen of any height (--fill), so that it takes as long: each closes a
  // thirteenth of the way in from the top and from the bottom, one row each on 25.
  const int rows = con.Rows(), middle = (rows + 1) / 2;
  int closed = 0;
  for (int i = 1; i <= 13; ++i) {
    Pause(con, delayFactor, 45);
    // Rounded up, and equal to middle at i = 13. With 50 rows, middle is 25 and the first step
    // closes (25 + 12) / 13 = 2 rows at each edge.
    const int reach = (i * middle + 12) / 13;
    for (; closed < reach; ++closed) {
      con.MoveCursor(closed + 1, 1);
      con.PrintText(row);
      con.MoveCursor(rows - closed, 1);
      con.PrintText(row);
    }
    for (int j = reach; j <= rows - reach; ++j) {
      con.MoveCursor(j, 3 * i - 2);
      con.PrintText(piece);
      con.MoveCursor(j, 81 - 3 * i);
      con.PrintText(piece);
    }
  }
  // These blanks end at column 44 and so leave the cursor at 45, where CurtainSkipped puts it
  // directly.
  con.MoveCursor(middle, 37);
  con.PrintText(std::string(8, ' '));
}

void IntroSkipped(Console& con) {
  con.SetColors(kIntroColors.fg, kIntroColors.bg);
  con.ClearScreen();
}

void CurtainSkipped(Console& con) {
  for (int r = 1; r <= con.Rows(); ++r) {
    con.MoveCursor(r, 1);
    con.PrintText(std::string(kCols, ' '));
  }
  con.MoveCursor((con.Rows() + 1) / 2, 45);
}

}  // namespace ravelo
