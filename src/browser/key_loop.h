// The browser's key loop: waiting for a key, and what follows it.
#pragma once

#include <string>
#include <string_view>

#include "browser/browser_view.h"

namespace ravelo {

class Console;

// Gives the screen the rows the window asks for (with --fill); true when they changed, and the
// screen is blank, to be drawn afresh.
bool FitScreen(Console& con);

// Polls until a key comes, running IdlePoll after every poll, that one included. A window that
// changed its rows under --fill has the whole screen drawn again for its size, with the same
// record on the view's bottom row.
std::string WaitForKeyWithClock(Console& con, BrowserView& v);

// Runs the key's action, the end check and the redraw; false for Esc, after closing file 1.
bool DispatchKey(Console& con, BrowserView& v, std::string_view key, float delayFactor);

}  // namespace ravelo
