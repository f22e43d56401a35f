// How the program's screen looks on a terminal without colours (or under NO_COLOR): what the
// colours tell apart stays visible through reverse video, underline and bold.
#pragma once

namespace ravelo {

// The terminal's attribute flags for a foreground (0 to 15) on a background (0 to 7) on a screen
// row (1 to 25).
unsigned ColourlessLook(int row, int fg, int bg);

}  // namespace ravelo
