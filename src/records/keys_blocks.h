// The search keys of a run of records read at once, for the scans' helper threads: the keys file's
// index gives where each 256 records' keys start, so a run is read with a few reads and nothing of
// the console is touched.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/file_table.h"

namespace ravelo {

class Console;
class SearchKeys;

// How many line feeds the bytes hold.
size_t CountLineFeeds(const char* p, size_t size);
// The place just after the feeds-th line feed of p[from, size), from itself when feeds is 0, and
// size when there are fewer.
size_t AfterLineFeeds(const char* p, size_t size, size_t from, size_t feeds);

class KeysBlockReader {
 public:
  KeysBlockReader() = default;
  // The keys beside the record file, open and usable.
  KeysBlockReader(Console& con, const SearchKeys& keys);

  // The keys of records first to first + count - 1, each record's ended by a line feed, as keys,
  // read into buffer (its memory reused). Returns how many records' keys it holds: fewer past the
  // keys' last record, and -1 when the file does not hold them as its index says (damaged, or cut
  // short).
  int64_t Read(int64_t first, int64_t count, std::string& buffer, std::string_view& keys) const;
  int64_t Lines() const { return int64_t(lines_); }

 private:
  bool Word(uint64_t block, uint64_t& offset) const;
  // Whether blocks from to to - 1, whose keys from offset start to end lie at keys, pass their
  // checks.
  bool BlocksSound(uint64_t from, uint64_t to, uint64_t start, uint64_t end,
                   const char* keys) const;
  static size_t After(const std::string& s, size_t at, int64_t skip);

  RecordBytesReader bytes_;
  uint64_t lines_ = 0, indexAt_ = 0, recordsKey_ = 0;
};

}  // namespace ravelo
