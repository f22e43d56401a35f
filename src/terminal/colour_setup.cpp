#include "terminal/colour_setup.h"

#include "terminal/curses_calls.h"

namespace ravelo {

Palette SetUpColours(bool noColor) {
  const CursesCalls& nc = Curses();
  if (noColor || !nc.has_colors() || nc.start_color() == ERR) return Palette::kNone;
  // COLORS and COLOR_PAIRS are known once start_color has run.
  const Palette palette = ChoosePalette(false, *nc.colorsVar, *nc.colorPairsVar);
  if (palette == Palette::kNone) return Palette::kNone;
  // Pair 0 is the terminal's own default colours, which need not be grey on black: the screen's
  // cells never use it; only the margin of a larger window does, which must stay unpainted.
  // ncurses itself only ever clears with pair 0: the cells' colours are the frame writer's own
  // strings, so no other pair is set up in it.
  nc.use_default_colors();
  return palette;
}

}  // namespace ravelo
