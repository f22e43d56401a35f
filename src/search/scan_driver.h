// The one scan both searches make: the records after the view to the end of the file, then once
// more from record 1, read one by one only where a block scan ahead of the reads saw something.
// The second pass ends where the first began when the file still ends where the first pass found
// its end: from there on it would read what the first pass read. Each search supplies only its
// test: which record is worth reading next, and what a record read means.
#pragma once

#include <cstddef>
#include <cstdint>

#include "search/literal_filter.h"
#include "search/record_scanner.h"

namespace ravelo {

class Console;
class ScanWatch;

class ScanTest {
 public:
  virtual ~ScanTest() = default;
  // The next record worth reading from record `from` on, by what the scanner saw ahead of the
  // reads. False when none lies before record `limit`: the scan may then end there.
  virtual bool NextRead(RecordScanner& scanner, int64_t from, int64_t limit, int64_t& next) = 0;
  // The record at n has just been read into the record buffer; pastEnd: the read went past the
  // end of the file. True ends the scan with a find. The test may step n back, so that the scan
  // reads a record again.
  virtual bool Take(int64_t& n, bool pastEnd) = 0;
};

// Scans the record file from the record after `start`, wrapping once to record 1. filter: what
// the block scan looks for (markLength: the length of its RecordScanner::kMark literal). Returns
// whether the test ended the scan with a find. watch, when given, may stop a long scan: it then
// throws ScanStopped. keys, when given: what is searched for is looked for in the search keys
// (RecordScanner).
bool ScanRecords(Console& con, const LiteralFilter& filter, size_t markLength, int64_t start,
                 ScanTest& test, ScanWatch* watch = nullptr, const KeysFilter* keys = nullptr);

}  // namespace ravelo
