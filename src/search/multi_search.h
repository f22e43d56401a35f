// The multi-search dialog: the menu of modes, the AND and OR terms, then the scan.
#pragma once

#include <cstdint>

#include "search/search_state.h"

namespace ravelo {

class Console;
struct SearchWithin;

// The menu and term entry (kAsk) or none (kContinue), then the scan over whole entries. Changes
// the terms and the mode of search. Returns where the view goes: to the entry that passed, or, from
// a view past the end of the file, to the first page even when none did. within: only a filtered
// view's entries are tested, and within->foundFirst is the first record of the one that passed.
ViewMove MultiSearch(Console& con, SearchState& search, int64_t bottomLine, ContinueSearch how,
                     float delayFactor, SearchWithin* within = nullptr);

}  // namespace ravelo
