#include "terminal/cell_style.h"

namespace ravelo {

namespace {

// PC colour numbers are not ANSI numbers: PC 1 blue is ANSI 4, PC 4 red is ANSI 1, and so on.
constexpr short kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// 63 pairs for 8 colours: a colour on itself is left out (its text cannot be seen, so a blank
// shows the same).
short EightPair(int fg, int bg) {
  return short(1 + fg * 7 + (bg < fg ? bg : bg - 1));
}

}  // namespace

Palette ChoosePalette(bool noColor, int colors, int colorPairs) {
  if (noColor) return Palette::kNone;
  if (colors >= 16 && colorPairs > 16 * 8) return Palette::kSixteen;
  if (colors >= 8 && colorPairs > 8 * 7) return Palette::kEight;
  return Palette::kNone;
}

CellStyle StyleOf(uint8_t attr, int row, Palette palette, ColourlessRule rule) {
  const int fg = attr & 15, bg = (attr >> 4) & 7;
  CellStyle s;
  if (attr & 0x80) s.attrs |= style::kBlink;
  s.blank = fg == bg;
  switch (palette) {
    case Palette::kSixteen:
      s.pair = short(1 + fg * 8 + bg);
      break;
    case Palette::kEight: {
      int base = fg & 7;
      if (fg >= 8) s.attrs |= style::kBold;
      if (base == bg) {
        // A bright colour on its own base colour has no pair: show it as grey (or black on grey).
        base = bg == 7 ? 0 : 7;
        if (fg == 8) s.attrs &= ~style::kBold;
      }
      s.pair = EightPair(base, bg);
      break;
    }
    case Palette::kNone:
      if (rule != nullptr) s.attrs |= rule(row, fg, bg);
      break;
  }
  return s;
}

std::vector<PairColours> PairsOf(Palette palette) {
  std::vector<PairColours> pairs;
  if (palette == Palette::kSixteen) {
    for (int fg = 0; fg < 16; ++fg)
      for (int bg = 0; bg < 8; ++bg)
        pairs.push_back(
            {short(1 + fg * 8 + bg), short(kAnsiOfPc[fg & 7] + (fg & 8)), kAnsiOfPc[bg]});
  } else if (palette == Palette::kEight) {
    for (int fg = 0; fg < 8; ++fg)
      for (int bg = 0; bg < 8; ++bg)
        if (fg != bg) pairs.push_back({EightPair(fg, bg), kAnsiOfPc[fg], kAnsiOfPc[bg]});
  }
  return pairs;
}

}  // namespace ravelo
