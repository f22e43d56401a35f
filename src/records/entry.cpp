/*
 * Finds an entry's bounds by reading records backward to its mark, then forward to the next one.
 */
#include "records/entry.h"

#include "console/console.h"

namespace ravelo {

int64_t EndRecord(Console& con) {
  return con.FileLength(kRecordFile) / kRecordLength + 1;
}

bool StartsEntryAt(Console& con, int64_t n) {
  con.ReadRecord(kRecordFile, n);
  return StartsEntry(con.RecordBuffer(kRecordFile));
}

Entry EntryHolding(Console& con, int64_t n) {
  const int64_t endRecord = EndRecord(con);
  // In an empty file endRecord is 1, so first becomes 1, next 2, and the entry {1, 1}.
  int64_t first = std::clamp<int64_t>(n, 1, std::max<int64_t>(endRecord - 1, 1));
  while (first > 1 && !StartsEntryAt(con, first)) --first;
  int64_t next = first + 1;
  while (next < endRecord && !StartsEntryAt(con, next)) ++next;
  return EntryFrom(first, next, endRecord);
}

}  // namespace ravelo
