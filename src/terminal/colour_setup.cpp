#include "terminal/colour_setup.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace ravelo {

Palette SetUpColours(bool noColor) {
  if (noColor || !has_colors() || start_color() == ERR) return Palette::kNone;
  // COLORS and COLOR_PAIRS are known once start_color has run.
  const Palette palette = ChoosePalette(false, COLORS, COLOR_PAIRS);
  if (palette == Palette::kNone) return Palette::kNone;
  // Pair 0 is the terminal's own default colours, which need not be grey on black: the screen's
  // cells never use it; only the margin of a larger window does, which must stay unpainted.
  use_default_colors();
  for (const PairColours& p : PairsOf(palette)) init_pair(p.pair, p.fg, p.bg);
  return palette;
}

}  // namespace ravelo
