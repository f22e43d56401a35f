// The keys of the filtered view (&): moving through the shown entries only, the searches within
// them, and Esc back to the whole directory with the same entry at the bottom.
#pragma once

#include <string_view>

#include "browser/key_table.h"

namespace ravelo {

// The row that key matches while a filtered view is shown; null for the keys that act as in the
// whole directory (F1, F10, Ctrl-L) or do nothing. & itself is in FilterKeyAnywhere.
const KeyBinding* FindFilterBinding(std::string_view key, SearchKind lastSearch);

// & in either view: a new filter, or a narrower one.
const KeyBinding& FilterKey();

// The record the filtered view shows on its bottom row (its last record when the rows below are
// empty), which the counter shows and F10 saves around.
int64_t FilterBottomRecord(const BrowserView& v);

}  // namespace ravelo
