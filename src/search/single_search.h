// The single search: one text, looked for record by record.
#pragma once

#include <cstdint>

#include "search/search_state.h"

namespace ravelo {

class Console;

struct SearchWithin;

// Finds the text line by line after bottomLine, wrapping once to record 1: kAsk asks for a new
// text first (none typed: kNoSearchText, and no scan), kContinue goes on with it. Returns the
// record found, which the view is to show on its bottom row. within: only the records of a
// filtered view's entries are searched, with the same wrap over them.
ViewMove SingleSearch(Console& con, Query& text, int64_t bottomLine, ContinueSearch how,
                      float delayFactor, SearchWithin* within = nullptr);

}  // namespace ravelo
