/*
 * Draws the bottom two rows of the screen, keeps their clock running and maps a cell back to a
 * menu key. PrintMenu and MenuKeyAt walk the same table from the same start column, so the labels
 * drawn and the labels hit stay in step. StatusRows is handed the text that BuildStatusText
 * unscrambles, and IdlePoll keeps its state in the caller's variables.
 */
#include "browser/status_rows.h"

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

// Fill row 25 from column 47 to 80.
constexpr std::string_view kStatusBlanks = "                                  ";

struct KeyMenuPiece {
  std::string_view text;
  int fg;
  int bg;
};

// The texts total 71 characters, columns 10 to 80, and a changed length shifts the labels after
// it. Neighbouring labels need different backgrounds, or MenuKeyAt joins them into one.
constexpr std::array<KeyMenuPiece, 11> kMenu{{
    {" [F1] ", kMenuTextFg, kMenuHelpBg},
    {"H", kMenuKeyLetterFg, kMenuHelpBg},
    {"ELP ", kMenuTextFg, kMenuHelpBg},
    {" [F2] ", kMenuTextFg, kMenuSearchBg},
    {"S", kMenuKeyLetterFg, kMenuSearchBg},
    {"earch ", kMenuTextFg, kMenuSearchBg},
    {" [F5] ", kMenuTextFg, kMenuMultiBg},
    {"M", kMenuKeyLetterFg, kMenuMultiBg},
    {"ulti-Search ", kMenuTextFg, kMenuMultiBg},
    {" [Enter] More ", kMenuTextFg, kMenuMoreBg},
    {" [Esc] EXIT   ", kMenuTextFg, kMenuExitBg},
}};

// Each label of the menu is the run of pieces on one background.
const std::string& LabelKey(int bg) {
  static const std::string none;
  switch (bg) {
    case kMenuHelpBg:
      return key::kF1;
    case kMenuSearchBg:
      return key::kF2;
    case kMenuMultiBg:
      return key::kF5;
    case kMenuMoreBg:
      return key::kEnter;
    case kMenuExitBg:
      return key::kEsc;
    default:
      return none;
  }
}

}  // namespace

std::string MenuKeyAt(const CellGrid& shown, int row, int col) {
  if (row != kMenuRow) return {};
  int start = kMenuColumn;
  for (size_t i = 0; i < kMenu.size();) {
    std::string label;
    const int bg = kMenu[i].bg;
    // Gathers one label and leaves i on the next one's first piece: the first three pieces make 11
    // characters, columns 10 to 20.
    for (; i < kMenu.size() && kMenu[i].bg == bg; ++i) label += kMenu[i].text;
    const int end = start + int(label.size());
    if (col >= start && col < end) {
      // Only the label under the cell is compared with the screen, so a window over another label
      // does not matter.
      for (int c = start; c < end; ++c)
        if (shown[size_t(row - 1)][size_t(c - 1)].ch != uint8_t(label[size_t(c - start)]))
          return {};
      return LabelKey(bg);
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

void PrintMenu(Console& con) {
  con.SetColors(kMenu[0].fg, kMenu[0].bg);
  con.MoveCursor(kMenuRow, kMenuColumn);
  int bg = kMenu[0].bg;
  for (const KeyMenuPiece& piece : kMenu) {
    if (piece.bg != bg) {
      con.SetColors(piece.fg, piece.bg);
      bg = piece.bg;
    } else {
      con.SetColors(piece.fg);
    }
    con.PrintText(piece.text);
  }
}

void StatusRows(Console& con, int64_t bottomLine, std::string_view statusText) {
  PrintMenu(con);
  con.MoveCursor(kMenuRow, 1);
  // Takes the colours of the last menu piece, which PrintMenu leaves in force.
  con.PrintNumber(bottomLine);
  con.SetColors(kStatusTextColors.fg, kStatusTextColors.bg);
  con.MoveCursor(kStatusRow, 10);
  con.PrintText(statusText);
  con.PrintText(kStatusBlanks);
}

void IdlePoll(Console& con, double& lastSecond) {
  DateLineMemo memo;
  IdlePoll(con, lastSecond, memo);
}

void IdlePoll(Console& con, double& lastSecond, DateLineMemo& date) {
  DateLine(con, date);
  const double s = std::floor(double(con.ClockSeconds()));
  // Being a test for equality, it also lets the clock be reprinted after it goes back.
  if (s == lastSecond) return;
  con.MoveCursor(kStatusRow, 1);
  con.PrintText(con.TimeText());
  lastSecond = std::floor(double(con.ClockSeconds()));
}

}  // namespace ravelo
