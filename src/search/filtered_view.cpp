/*
 * Packs a filtered view's entries into a byte stream of gaps and lengths, and finds rows and
 * records in it again. Add fills the stream in directory order and sets a mark at intervals; a
 * lookup picks by binary search the last mark at or before its target, then decodes forward from
 * it until the entry turns up.
 */
#include "search/filtered_view.h"

#include <algorithm>

namespace ravelo {

namespace {

// Seven bits go in each byte, lowest first, with the high bit set on all but the last: 300 becomes
// 0xAC 0x02.
void PutVarint(std::vector<uint8_t>& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(uint8_t(v | 0x80));
    v >>= 7;
  }
  out.push_back(uint8_t(v));
}

uint64_t GetVarint(const std::vector<uint8_t>& in, size_t& at) {
  uint64_t v = 0;
  for (int shift = 0; at < in.size(); shift += 7) {
    const uint8_t b = in[at++];
    v |= uint64_t(b & 0x7F) << shift;
    if (!(b & 0x80)) break;
  }
  return v;
}

}  // namespace

struct FilteredView::Reader {
  const FilteredView& view;
  size_t at;
  int64_t previous, row;
  Entry entry{};  // the entry read last
  int64_t entryRow = 0;

  Reader(const FilteredView& v, size_t mark)
      : view(v),
        at(v.marks_[mark].offset),
        previous(v.marks_[mark].previous),
        row(v.marks_[mark].row) {}

  bool Next() {
    if (at >= view.stream_.size()) return false;
    const int64_t first = previous + int64_t(GetVarint(view.stream_, at));
    const int64_t length = int64_t(GetVarint(view.stream_, at));
    entry = {first, first + length};
    entryRow = row;
    row += length;
    previous = entry.end;
    return true;
  }
};

void FilteredView::Add(const Entry& entry) {
  // Dropping empty and overlapping entries keeps the gaps from going negative and both mark lists
  // ascending, as the binary searches need.
  if (entry.Empty() || entry.first < lastEnd_) return;
  // The mark keeps the state before this entry is counted, so a Reader can start here without the
  // gaps that came earlier.
  if (entries_ % kMarkEvery == 0) {
    marks_.push_back({stream_.size(), rows_ + 1, lastEnd_});
    markFirsts_.push_back(entry.first);
  }
  PutVarint(stream_, uint64_t(entry.first - lastEnd_));
  PutVarint(stream_, uint64_t(entry.end - entry.first));
  ++entries_;
  rows_ += entry.end - entry.first;
  lastEnd_ = entry.end;
}

void FilteredView::Finish() {
  stream_.shrink_to_fit();
  marks_.shrink_to_fit();
  markFirsts_.shrink_to_fit();
}

size_t FilteredView::MarkForRow(int64_t row) const {
  auto it = std::upper_bound(marks_.begin(), marks_.end(), row,
                             [](int64_t r, const Mark& m) { return r < m.row; });
  return it == marks_.begin() ? 0 : size_t(it - marks_.begin()) - 1;
}

size_t FilteredView::MarkForRecord(int64_t record) const {
  auto it = std::upper_bound(markFirsts_.begin(), markFirsts_.end(), record);
  return it == markFirsts_.begin() ? 0 : size_t(it - markFirsts_.begin()) - 1;
}

Entry FilteredView::EntryAtRow(int64_t row) const {
  if (row < 1 || row > rows_) return {};
  Reader r(*this, MarkForRow(row));
  // Next has moved r.row past the entry, so the first entry with row below it holds the row: one
  // on rows 5 to 7 leaves 8.
  while (r.Next())
    if (row < r.row) return r.entry;
  return {};
}

int64_t FilteredView::RecordAt(int64_t row) const {
  if (row < 1 || row > rows_) return 0;
  Reader r(*this, MarkForRow(row));
  while (r.Next())
    if (row < r.row) return r.entry.first + (row - r.entryRow);
  return 0;
}

int64_t FilteredView::RowOf(int64_t record) const {
  if (entries_ == 0) return 0;
  Reader r(*this, MarkForRecord(record));
  while (r.Next()) {
    if (record < r.entry.first) return r.entryRow;  // not shown: the next entry's first row
    if (record < r.entry.end) return r.entryRow + (record - r.entry.first);
  }
  return rows_;
}

void FilteredView::VisitFrom(int64_t record, const std::function<bool(const Entry&)>& visit) const {
  if (entries_ == 0) return;
  Reader r(*this, MarkForRecord(record));
  // The mark's entry may lie wholly before record, so entries ending at or before it are passed
  // over without a visit.
  while (r.Next())
    if (r.entry.end > record && !visit(r.entry)) return;
}

bool FilteredView::Holds(int64_t record) const {
  if (entries_ == 0) return false;
  Reader r(*this, MarkForRecord(record));
  while (r.Next()) {
    if (record < r.entry.first) return false;
    if (record < r.entry.end) return true;
  }
  return false;
}

}  // namespace ravelo
