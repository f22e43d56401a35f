// The multi-search dialog: the menu of modes, the AND and OR terms, then the scan.
#pragma once

#include <cstdint>

#include "search/search_state.h"

namespace ravelo {

class Console;

// The menu and term entry (kAsk) or none (kContinue), then the scan over whole entries. Changes
// the terms, their counts and the mode of search. Returns whether an entry passed.
bool MultiSearch(Console& con, SearchState& search, int64_t& bottomLine, ContinueSearch how,
                 float delayFactor);

}  // namespace ravelo
