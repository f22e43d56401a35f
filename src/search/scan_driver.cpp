#include "search/scan_driver.h"

#include "console/console.h"
#include "ui/layout.h"

namespace ravelo {

namespace {

constexpr int64_t kNoLimit = INT64_MAX;

}  // namespace

bool ScanRecords(Console& con, const LiteralFilter& filter, size_t markLength, int64_t start,
                 ScanTest& test, ScanWatch* watch, const KeysFilter* keys) {
  RecordScanner scanner(con, kRecordFile, filter, kRecordLength, markLength, keys);
  scanner.Watch(watch);
  scanner.Restart(start + 1);
  int64_t limit = kNoLimit, firstEnd = 0, firstEndBytes = 0;
  bool wrapped = false;
  for (int64_t n = start;;) {
    int64_t next = 0;
    if (!test.NextRead(scanner, n + 1, limit, next)) {
      // Records 1 to start of the second pass hold nothing; the rest was seen by the first pass,
      // unless the file has changed its length since.
      if (scanner.LengthIs(firstEnd, firstEndBytes)) return false;
      limit = kNoLimit;
      continue;
    }
    n = next;
    con.ReadRecord(kRecordFile, n);
    const bool pastEnd = con.AtEndOfFile(kRecordFile);
    if (test.Take(n, pastEnd)) return true;
    if (!pastEnd) continue;
    if (wrapped) return false;
    wrapped = true;
    n = 0;
    firstEnd = scanner.EndRecord();
    firstEndBytes = scanner.EndBytes();
    if (firstEnd > 0) limit = start + 1;
    scanner.Restart(1);
  }
}

}  // namespace ravelo
