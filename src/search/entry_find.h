// The searches without the screen, for the command line: every entry of the record file that a
// text or a set of terms finds, in file order, each once, in one pass without a wrap.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "records/entry.h"
#include "search/search_state.h"

namespace ravelo {

// What is looked for: the text, compared as F2 compares it (a record holding it finds its
// entry), or, when any term is given, the terms, tested on a whole entry as F5 tests it: only
// "any" terms as its mode 1 (OR), only "all" terms as mode 2 (AND), both as mode 3 (AND+OR), or
// with either as mode 4 (AND/OR). Texts and terms as typed, romanized into code page 437.
struct EntryQuery {
  std::string text;
  // The text as the user wrote it, in UTF-8, where it was (the command line's): the search keys
  // compare it as written, so that "莫" finds only what holds 莫. Empty: text is all there is.
  std::string written;
  std::vector<std::string> all, any;  // at most 20 of each
  // The same terms as written, where they were given in UTF-8 (empty, or one for each term).
  std::vector<std::string> allWritten, anyWritten;
  bool either = false;
  // Whether the entries found are only counted, their records never read by the taker.
  bool countOnly = false;
};

// Takes one entry found. The entry's records may be read through the console; a false return ends
// the search.
using EntryTaker = std::function<bool(const Entry& entry)>;

// The record file is file 1, open. Entries as records/entry.h has them, header block included.
// Returns how many entries were found (and taken). Throws a ConsoleError when
// the file turns out to be cut short or grown while it is read.
int64_t FindEntries(Console& con, const EntryQuery& query, const EntryTaker& take);
// The same, asking stop now and then whether to go on; throws ScanStopped when it says stop.
int64_t FindEntries(Console& con, const EntryQuery& query, const EntryTaker& take,
                    const std::function<bool()>& stop);

// The same over the multi-search's terms and mode as they stand (terms in slots 1 to each count),
// tested as F5 tests an entry.
int64_t FindEntries(Console& con, const SearchState& search, const EntryTaker& take);

}  // namespace ravelo
