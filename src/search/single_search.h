// The single search: one text, looked for record by record.
#pragma once

#include <cstdint>
#include <string>

#include "search/search_state.h"

namespace ravelo {

class Console;

// Finds searchText line by line after bottomLine, wrapping once to record 1: kAsk asks for a new
// text first, kContinue goes on with searchText. Returns the 1-based column of the hit in its
// record, 0 when nothing was found or no text was typed.
int SingleSearch(Console& con, std::string& searchText, int64_t& bottomLine, ContinueSearch how,
                 float delayFactor);

}  // namespace ravelo
