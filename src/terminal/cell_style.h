// How a screen attribute byte looks on a terminal: a colour pair and text attributes, chosen for
// what the terminal can show. No curses here, so that the choice can be tested on its own.
#pragma once

#include <cstdint>
#include <vector>

namespace ravelo {

// The colours a terminal gets: none (too few colours, or NO_COLOR), 8 base colours with bold
// for the bright ones, or 16.
enum class Palette { kNone, kEight, kSixteen };

Palette ChoosePalette(bool noColor, int colors, int colorPairs);

// Text attributes, as flags; the backend turns them into its own.
namespace style {
constexpr unsigned kBold = 1;
constexpr unsigned kBlink = 2;
constexpr unsigned kReverse = 4;
constexpr unsigned kUnderline = 8;
}  // namespace style

// One attribute byte on the terminal; blank when the foreground equals the background, so that
// only the background shows.
struct CellStyle {
  short pair = 0;
  unsigned attrs = 0;
  bool blank = false;
  bool operator==(const CellStyle&) const = default;
};

// Without colours, the attributes that stand in for a foreground on a background (0 to 15, 0 to
// 7) on a screen row (1 to 25): what the colours tell apart is the program's to say, not the
// terminal's.
using ColourlessRule = unsigned (*)(int row, int fg, int bg);

// The look of attr on row; rule is used only for Palette::kNone, and without one nothing stands
// out there but blinking.
CellStyle StyleOf(uint8_t attr, int row, Palette palette, ColourlessRule rule);

// One colour pair to set up, in ANSI colour numbers (a foreground of 8 to 15 is bright).
struct PairColours {
  short pair;
  short fg;
  short bg;
};

// The pairs a palette needs; none for kNone.
std::vector<PairColours> PairsOf(Palette palette);

}  // namespace ravelo
