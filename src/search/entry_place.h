// One entry tested as the multi-search's scan tests it, and where the view shows it when it
// passes: Enter, N and the searches inside a filtered view place an entry by the same rule.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "records/entry.h"
#include "records/search_keys_file.h"
#include "search/block_scan.h"

namespace ravelo {

class Console;

// An entry that passed, and the place of its hit in the text it was tested on.
struct EntryFound {
  Entry entry;
  int hitPosition = 0;
  int64_t textLength = 0;
};

// The test is made on the entry's search keys where the record file has usable ones (a hit on a
// spelling is then placed within the lines as written), else on its records' folded text.
class EntryPlacer {
 public:
  EntryPlacer(Console& con, const EntryMatcher& test);
  EntryPlacer(const EntryPlacer&) = delete;
  EntryPlacer& operator=(const EntryPlacer&) = delete;

  // Whether the entry passes; on a pass, found holds it and its hit. eachRecord is called before
  // each record is read (a watch for Esc).
  bool Passes(const Entry& entry, EntryFound& found, const std::function<void()>& eachRecord = {});

 private:
  Console& con_;
  const EntryMatcher& test_;
  SearchKeys keys_;
  bool useKeys_ = false;
  std::string text_, recordKeys_;
  EntryKeys entryKeys_;
};

// Whether the hit lies in the entry's first half, which shows the entry from its top; any other
// shows its last record on the bottom row.
inline bool ShowsFromTop(int hitPosition, int64_t textLength) {
  return 2 * int64_t(hitPosition) < textLength;
}

// The bottom line of the view that shows the entry found.
int64_t FoundBottomLine(const EntryFound& found, int viewRows);

}  // namespace ravelo
