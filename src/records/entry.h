// What an entry of the directory is, in one place: a record holding "NAME:" starts a person's
// entry, which runs to the record before the next record holding "NAME:", or to the file's last
// whole record. The records before the first "NAME:" form an entry of their own, the header
// block. F10 saves an entry, the multi-search tests entries, and the command line prints them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "ui/layout.h"

namespace ravelo {

class Console;

// Records first to end - 1.
struct Entry {
  int64_t first = 0;
  int64_t end = 0;

  bool Empty() const { return first >= end; }
  int64_t Last() const { return end - 1; }
  bool operator==(const Entry&) const = default;
};

inline bool StartsEntry(std::string_view record) {
  return record.find(kEntryMark) != std::string_view::npos;
}

// The entry that opens at `first`, given the first record after it that starts an entry (as a
// scan found it) and the file's end record (EndRecord): it closes at whichever comes first.
inline Entry EntryFrom(int64_t first, int64_t nextStart, int64_t endRecord) {
  return {first, std::min(nextStart, endRecord)};
}

// One past the last whole record of the record file (file 1): where the last entry ends.
int64_t EndRecord(Console& con);

// Whether record n of the record file starts an entry; reads it into the record buffer.
bool StartsEntryAt(Console& con, int64_t n);

// The entry that holds record n, read record by record. A record past the file's end belongs to
// the last entry; an empty file has only an empty entry. The record buffer is left on whatever
// was read last.
Entry EntryHolding(Console& con, int64_t n);

}  // namespace ravelo
