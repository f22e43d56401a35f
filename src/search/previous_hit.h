// N: back to the previous hit of the last search, wrapping once from record 1 to the end of the
// file as Enter wraps from the end to record 1.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/entry.h"
#include "search/entry_place.h"
#include "search/search_state.h"

namespace ravelo {

class Console;
struct SearchWithin;

// The last record before `from` that holds the folded text, else the last one from `from` to the
// end of the file; 0 when none does. pos: the hit's 1-based column.
int64_t PreviousTextRecord(Console& con, std::string_view foldedText, int64_t from, int& pos);

// The last entry starting before `from` that passes the multi-search's test, else the last one
// starting at `from` or after it; an empty entry when none passes. With it, where its hit lies,
// found as Enter finds it, by which the view is placed.
EntryFound PreviousPassingEntry(Console& con, const SearchState& search, int64_t from);

// Where N starts from: the last find while the view is still where that find put it, else the
// bottom row (for the multi-search, the first record of the entry holding it).
int64_t PreviousFrom(Console& con, const SearchState& search, int64_t bottomLine);

// The first record of the entry a multi-search has just found, from the bottom line it gave the
// view (before the browser raised it to the first page): the entry's first record on the top row
// when its hit lies in its first half, else its last record on the bottom row. 0 when neither
// entry passes (a view past the end sent to the first page).
int64_t FoundEntryFirst(Console& con, const SearchState& search, int64_t bottomLine);

// The single search's N: the panel with its busy text, the search back from `from`, and the
// not-found message when no record holds the text. Returns the record found, which the view is
// to show on its bottom row.
// within: only a filtered view's entries are searched.
ViewMove PreviousSingleSearch(Console& con, const Query& text, int64_t bottomLine, int64_t from,
                              float delayFactor, SearchWithin* within = nullptr);

// The multi-search's N: placed as Enter places an entry. Returns where the view goes; foundFirst:
// the found entry's first record, 0 for none.
ViewMove PreviousMultiSearch(Console& con, const SearchState& search, int64_t bottomLine,
                             int64_t from, float delayFactor, int64_t& foundFirst,
                             SearchWithin* within = nullptr);

}  // namespace ravelo
