// The terminal's colours set up for the screen: the palette it can show.
#pragma once

#include "terminal/cell_style.h"

namespace ravelo {

// Starts ncurses' colours (its own clears in the terminal's default colours) and gives the
// palette the terminal can show; kNone on a terminal without enough colours, or when noColor
// asks for none.
Palette SetUpColours(bool noColor);

}  // namespace ravelo
