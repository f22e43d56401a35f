// The terminal's colours set up for the screen: the palette it can show and its colour pairs.
#pragma once

#include "terminal/cell_style.h"

namespace ravelo {

// Starts ncurses' colours and sets up the pairs of the palette the terminal can show; kNone on a
// terminal without enough colours, or when noColor asks for none.
Palette SetUpColours(bool noColor);

}  // namespace ravelo
