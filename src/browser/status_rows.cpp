#include "browser/status_rows.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "browser/date_line.h"
#include "console/console.h"
#include "console/keys.h"
#include "ui/layout.h"
#include "ui/palette.h"

namespace ravelo {

namespace {

// The status text kept scrambled: reversed, with floor(r * kScrambleBound) - kScrambleAddend
// added to each code, r the sequence restarted from kScrambleSeed.
constexpr float kScrambleSeed = -1987.0f;
constexpr double kScrambleBound = 40.0;
// Stored codes and the floor are whole numbers, so the result ends in .25 and rounding drops it:
// code 100 with a floor of 20 gives 97.25, then 97.
constexpr double kScrambleAddend = 17.25;
constexpr std::array<unsigned char, kStatusTextLength> kStoredStatusText{
    53,  17,  41, 46, 129, 114, 122, 120, 101, 123, 90, 33,  136, 121, 96,  138, 92,  87, 112,
    117, 103, 37, 87, 115, 97,  113, 109, 24,  48,  37, 127, 129, 120, 110, 111, 113, 45,
};

constexpr int kStatusColumn = 10;  // the status text's first column on row 25
// Fill row 25 from column 47 to 80.
constexpr std::string_view kStatusBlanks = "                                  ";

struct KeyMenuPiece {
  std::string_view text;  // "" for none
  int fg;
};

// A label of the key menu: its pieces on one background, and the key a click on it presses.
struct KeyMenuLabel {
  const std::string* key;
  int bg;
  std::array<KeyMenuPiece, 3> pieces;
};

constexpr std::array<KeyMenuLabel, 5> kMenu{{
    {&key::kF1,
     kMenuHelpBg,
     {{{" [F1] ", kMenuTextFg}, {"H", kMenuKeyLetterFg}, {"ELP ", kMenuTextFg}}}},
    {&key::kF2,
     kMenuSearchBg,
     {{{" [F2] ", kMenuTextFg}, {"S", kMenuKeyLetterFg}, {"earch ", kMenuTextFg}}}},
    {&key::kF5,
     kMenuMultiBg,
     {{{" [F5] ", kMenuTextFg}, {"M", kMenuKeyLetterFg}, {"ulti-Search ", kMenuTextFg}}}},
    {&key::kEnter, kMenuMoreBg, {{{" [Enter] More ", kMenuTextFg}}}},
    {&key::kEsc, kMenuExitBg, {{{" [Esc] EXIT   ", kMenuTextFg}}}},
}};

std::string LabelText(const KeyMenuLabel& label) {
  std::string text;
  for (const KeyMenuPiece& p : label.pieces) text += p.text;
  return text;
}

}  // namespace

std::string MenuKeyAt(const CellGrid& shown, int row, int col) {
  // The menu row of the screen as shown: the last row but one.
  if (row != shown.Rows() - 1) return {};
  int start = kMenuColumn;
  for (const KeyMenuLabel& label : kMenu) {
    const std::string text = LabelText(label);
    const int end = start + int(text.size());
    if (col >= start && col < end) {
      for (int c = start; c < end; ++c)
        if (shown[size_t(row - 1)][size_t(c - 1)].ch != uint8_t(text[size_t(c - start)])) return {};
      return *label.key;
    }
    start = end;
  }
  return {};
}

std::string BuildStatusText(Console& con) {
  con.SeedRandom(kScrambleSeed);  // its first value is not used
  std::string text;
  text.reserve(kStatusTextLength);
  for (unsigned char c : kStoredStatusText) {
    const double r = con.NextRandom();
    const double code =
        std::nearbyint(double(c) - std::floor(r * kScrambleBound) + kScrambleAddend);
    // Each byte takes one random draw in stored order; inserting at the front undoes the reversal.
    text.insert(text.begin(), char(static_cast<unsigned char>(int(code))));
  }
  return text;
}

void PrintMenu(Console& con, int column) {
  con.SetColors(kMenu[0].pieces[0].fg, kMenu[0].bg);
  con.MoveCursor(MenuRow(con), column);
  int bg = kMenu[0].bg;
  for (const KeyMenuLabel& label : kMenu) {
    // A label pushed past column 80 gives up its trailing blanks, else it is left out whole.
    const std::string text = LabelText(label);
    const int room = kCols + 1 - column;
    if (int(text.find_last_not_of(' ') + 1) > room) break;
    int left = room;
    for (const KeyMenuPiece& piece : label.pieces) {
      if (piece.text.empty() || left <= 0) continue;
      const std::string_view shown = piece.text.substr(0, size_t(left));
      if (label.bg != bg) {
        con.SetColors(piece.fg, label.bg);
        bg = label.bg;
      } else {
        con.SetColors(piece.fg);
      }
      con.PrintText(shown);
      left -= int(shown.size());
    }
    column = kCols + 1 - left;
  }
}

namespace {

// The cells PrintNumber gives a counter: a blank (or the minus), the digits, a blank.
int CounterWidth(int64_t n) {
  int width = n < 0 ? 3 : 2;
  uint64_t a = n < 0 ? 0 - uint64_t(n) : uint64_t(n);
  do {
    ++width;
    a /= 10;
  } while (a != 0);
  return width;
}

}  // namespace

void PrintCounter(Console& con, int64_t bottomLine) {
  const int menuAt = std::max(kMenuColumn, CounterWidth(bottomLine) + 1);
  // A counter that pushed the menu leaves its colours at column 10: the menu goes back (or to
  // where this one pushes it), the row blanked first so that nothing of the old one stays.
  const bool pushed = con.ReadCellAttribute(MenuRow(con), kMenuColumn) ==
                      MakeAttribute(kCounterColors.fg, kCounterColors.bg);
  con.SetColors(kViewColors.fg, kViewColors.bg);
  con.MoveCursor(MenuRow(con), 1);
  if (pushed || menuAt != kMenuColumn) {
    con.PrintText(std::string(kCols, ' '));
    PrintMenu(con, menuAt);
    con.SetColors(kViewColors.fg, kViewColors.bg);
    con.MoveCursor(MenuRow(con), 1);
  }
  con.PrintText(std::string(size_t(menuAt - 1), ' '));
  con.SetColors(kCounterColors.fg, kCounterColors.bg);
  con.MoveCursor(MenuRow(con), 1);
  con.PrintNumber(bottomLine);
}

void StatusRows(Console& con, int64_t bottomLine, std::string_view statusText, bool asWritten) {
  PrintMenu(con);
  PrintCounter(con, bottomLine);
  con.SetColors(kStatusTextColors.fg, kStatusTextColors.bg);
  con.MoveCursor(StatusRow(con), kStatusColumn);
  if (asWritten) {
    const int used = con.PrintWritten(statusText, kStatusColumn + kStatusTextLength - 1);
    con.PrintText(std::string(size_t(kStatusTextLength - used), ' '));
  } else {
    con.PrintText(statusText);
  }
  con.PrintText(kStatusBlanks);
}

void IdlePoll(Console& con, double& lastSecond) {
  DateLineMemo memo;
  IdlePoll(con, lastSecond, memo);
}

void IdlePoll(Console& con, double& lastSecond, DateLineMemo& date) {
  DateLine(con, date);
  const double s = std::floor(double(con.ClockSeconds()));
  if (s == lastSecond) return;
  con.MoveCursor(StatusRow(con), 1);
  con.PrintText(con.TimeText());
  lastSecond = std::floor(double(con.ClockSeconds()));
}

}  // namespace ravelo
