// The browser's key loop: waiting for a key, and what follows it.
#pragma once

#include <string>
#include <string_view>

#include "browser/browser_view.h"

namespace ravelo {

class Console;

// Polls until a key comes, running IdlePoll after every poll, that one included.
std::string WaitForKeyWithClock(Console& con, BrowserView& v);

// Runs the key's action, the end check and the redraw; false for Esc, after closing file 1.
bool DispatchKey(Console& con, BrowserView& v, std::string_view key, float delayFactor);

}  // namespace ravelo
