// The filtered view: only the entries that hold every filter text, whole and one after another in
// directory order. Its rows are numbered from 1 as the records of the whole directory are; each
// row shows one record. The entries are kept as a compact stream (a few bytes each, with a mark
// every 64 entries to start reading from), so that a view of millions of lines stays small.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "records/entry.h"

namespace ravelo {

class FilteredView {
 public:
  // Entries come in directory order, each after the one before.
  void Add(const Entry& entry);
  // Once the last entry is in: the lists keep only what they hold, not what their growth left
  // spare (up to as much again, at millions of entries).
  void Finish();

  int64_t Entries() const { return entries_; }
  int64_t Rows() const { return rows_; }
  // The record that row shows; 0 for a row past the view's last (or before its first).
  int64_t RecordAt(int64_t row) const;
  // The row that shows record, or, when its entry is not shown, the first row of the next entry
  // shown (the last row when none follows); 0 for an empty view.
  int64_t RowOf(int64_t record) const;
  // Whether the record's entry is shown.
  bool Holds(int64_t record) const;
  // The entry shown on row (an empty entry past the last row).
  Entry EntryAtRow(int64_t row) const;
  // Gives visit each entry shown that ends after `record`, in order, until it returns false.
  void VisitFrom(int64_t record, const std::function<bool(const Entry&)>& visit) const;

  // The texts the view was filtered by, as typed, in the order they were given.
  std::vector<std::string> texts;
  // The same as written, one for each where they were typed in a UTF-8 locale, else empty: the
  // search keys compare these, so that a text in another script is not romanized first.
  std::vector<std::string> written;

 private:
  static constexpr int64_t kMarkEvery = 64;
  struct Mark {
    size_t offset;     // where in the stream the mark's entry begins
    int64_t row;       // the mark's entry's first row
    int64_t previous;  // the end of the entry before it (0 for none)
  };
  // Reads the stream from a mark on; each entry comes with its first row.
  struct Reader;
  size_t MarkForRow(int64_t row) const;
  size_t MarkForRecord(int64_t record) const;

  std::vector<uint8_t> stream_;  // per entry: its gap from the entry before, its length (varints)
  std::vector<Mark> marks_;
  std::vector<int64_t> markFirsts_;  // the first record of each mark's entry
  int64_t entries_ = 0, rows_ = 0, lastEnd_ = 0;
};

}  // namespace ravelo
