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
  static constexpr Step kSteps[] = {
      {11, 13, 33, 13}, {10, 14, 31, 17}, {9, 15, 27, 25}, {8, 16, 19, 41}, {7, 17, 8, 62}};
  for (int k = 1; k <= 5; ++k) {
    const Step& s = kSteps[k - 1];
    const std::string fill(size_t(s.width), ':');
    for (int row = s.firstRow; row <= s.lastRow; ++row) PrintLineAt(con, row, s.col, fill);
    Pause(con, delayFactor, (15 - 2 * k) * 10);
  }
  con.ClearScreen();
}

void ClosingCurtain(Console& con, float delayFactor) {
  const std::string row(kCols, ' ');
  const std::string piece(3, ' ');
  // On a screen of more rows than 25 (--fill) the rows close in for longer; the sides are closed
  // after 13 steps.
  const int rows = con.Rows(), middle = (rows + 1) / 2;
  for (int i = 1; i <= middle; ++i) {
    Pause(con, delayFactor, 45);
    con.MoveCursor(i, 1);
    con.PrintText(row);
    con.MoveCursor(rows + 1 - i, 1);
    con.PrintText(row);
    const int k = std::min(i, 13);
    for (int j = i; j <= rows - i; ++j) {
      con.MoveCursor(j, 3 * k - 2);
      con.PrintText(piece);
      con.MoveCursor(j, 81 - 3 * k);
      con.PrintText(piece);
    }
  }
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
