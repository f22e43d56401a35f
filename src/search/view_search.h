// The searches inside a filtered view: only the records of the entries it shows are read, in
// directory order, with the whole directory's wrap (from the record after the bottom row to the
// view's end, then once more from its start), so that a small view is searched in the time its
// own entries take, however many hits lie outside it.
#pragma once

#include <cstdint>

#include "charset/query.h"
#include "records/entry.h"
#include "search/entry_place.h"
#include "search/filtered_view.h"
#include "search/search_state.h"
#include "ui/panel.h"

namespace ravelo {

class Console;
class EntryMatcher;
class ScanWatch;

// Where a search dialog runs inside a filtered view: the view, and the first record of the entry
// a multi-search found there (0 for none).
struct SearchWithin {
  const FilteredView& view;
  int64_t foundFirst = 0;
};

// The first record shown after `after` that holds the text, else the first from the view's start
// up to `after` itself; nullopt when none does. The watch may stop it (ScanStopped).
ViewMove NextTextInView(Console& con, const FilteredView& view, const Query& text, int64_t after,
                        ScanWatch& watch);
// The last record shown before `from` that holds the text, else the last one from `from` on; 0
// when none does.
int64_t PreviousTextInView(Console& con, const FilteredView& view, const Query& text, int64_t from,
                           ScanWatch& watch);

// The first entry shown that starts after `after` and passes, else the first from the view's start
// that starts up to `after`; empty when none does. As in the whole directory, the block before the
// first "NAME:" record is no entry of the multi-search's.
EntryFound NextEntryInView(Console& con, const FilteredView& view, const EntryMatcher& test,
                           int64_t after, ScanWatch& watch);
// The last entry shown that starts before `from` and passes, else the last one from `from` on.
EntryFound PreviousEntryInView(Console& con, const FilteredView& view, const EntryMatcher& test,
                               int64_t from, ScanWatch& watch);

// The multi-search's scan inside the view, ended as BlockScan ends it: the panel closed, the
// not-found message when no entry passes. Returns where the view goes (the entry from its top
// when the hit lies in its first half, else its last record on the bottom row); within.foundFirst
// is the entry's first record.
ViewMove EntryScanInView(Console& con, const PopupPanel& panel, SearchWithin& within,
                         int64_t bottomLine, float delayFactor, const EntryMatcher& test);

}  // namespace ravelo
