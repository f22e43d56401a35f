/*
 * Gathers one entry's records, as search keys or as folded text, tests them as a whole, and turns
 * the hit's place into the view's bottom line. Keys or text is settled once, on construction, and
 * holds for each later call.
 */
#include "search/entry_place.h"

#include "console/console.h"

namespace ravelo {

EntryPlacer::EntryPlacer(Console& con, const EntryMatcher& test)
    : con_(con), test_(test), keys_(con) {
  useKeys_ = keys_.Open() == KeysState::kUsable;
}

bool EntryPlacer::Passes(const Entry& entry, EntryFound& found,
                         const std::function<void()>& eachRecord) {
  text_.clear();
  entryKeys_.Clear();
  for (int64_t n = entry.first; n < entry.end; ++n) {
    if (eachRecord) eachRecord();
    if (useKeys_) {
      keys_.Keys(n, recordKeys_);
      entryKeys_.Add(recordKeys_);
      continue;
    }
    con_.ReadRecord(kRecordFile, n);
    if (con_.AtEndOfFile(kRecordFile)) break;  // the file was cut short since
    CollectEntryRecord(con_.RecordBuffer(kRecordFile), text_);
  }
  int hit = 0;
  const bool passes = useKeys_ ? test_.PassesKeys(entryKeys_, hit) : test_.Passes(text_, hit);
  if (!passes) return false;
  found = {entry, hit, int64_t(useKeys_ ? entryKeys_.written.size() : text_.size())};
  return true;
}

// With 20 rows, an entry on records 100 to 109 and a hit at 10 of 80 give 119, which puts record
// 100 on top.
int64_t FoundBottomLine(const EntryFound& found, int viewRows) {
  return ShowsFromTop(found.hitPosition, found.textLength) ? found.entry.first + (viewRows - 1)
                                                           : found.entry.Last();
}

}  // namespace ravelo
