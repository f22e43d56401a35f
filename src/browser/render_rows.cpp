/*
 * Keeps the cells of drawn view rows with the record number and bytes they came from, so that a
 * redraw can put a row back instead of drawing it. A redraw calls Begin, then for each row Put or,
 * where that fails, Keep after drawing, then End. Rows pass from the last redraw's list to the new
 * one, and those not taken become spares for reuse.
 */
#include "browser/render_rows.h"

#include <algorithm>
#include <cstring>

#include "charset/cp437.h"
#include "console/console.h"

namespace ravelo {

namespace {

bool SameBytes(const std::array<char, kCols>& kept, std::string_view record) {
  return record.size() == kept.size() && std::memcmp(kept.data(), record.data(), kept.size()) == 0;
}

}  // namespace

bool DrawnRows::Same(const Marks& m, const Highlights& h) {
  if (m.searchText != h.searchText || m.searchTyped != h.searchTyped ||
      m.searchAsWritten != h.searchAsWritten || m.viewAsWritten != h.viewAsWritten ||
      m.terms.size() != 2 * (h.orTerms.size() + h.andTerms.size()) + 1)
    return false;
  size_t k = 0;
  for (const Query& t : h.orTerms)
    if (m.terms[k++] != t.Compared() || m.terms[k++] != t.Written()) return false;
  // One OR term puts the empty mark at index 2, one AND term at index 0, though both lists hold
  // three strings.
  if (!m.terms[k++].empty()) return false;
  for (const Query& t : h.andTerms)
    if (m.terms[k++] != t.Compared() || m.terms[k++] != t.Written()) return false;
  return true;
}

// Copies the texts, as Highlights only points at them and the search may change before the next
// redraw.
DrawnRows::Marks DrawnRows::MarksOf(const Highlights& h) {
  Marks m{std::string(h.searchText),
          std::string(h.searchTyped),
          h.searchAsWritten,
          h.viewAsWritten,
          {}};
  for (const Query& t : h.orTerms) {
    m.terms.push_back(t.Compared());
    m.terms.push_back(t.Written());
  }
  m.terms.emplace_back();  // keeps an OR term apart from an AND term of the same text
  for (const Query& t : h.andTerms) {
    m.terms.push_back(t.Compared());
    m.terms.push_back(t.Written());
  }
  return m;
}

void DrawnRows::Begin(const Highlights& h, int rows) {
  if (!Same(marks_, h)) {
    marks_ = MarksOf(h);
    // Rows coloured for other highlights must not be put back; only their memory is kept.
    for (auto& d : drawn_)
      if (d) spare_.push_back(std::move(d));
  }
  next_.resize(size_t(rows));
}

std::unique_ptr<DrawnRows::Row> DrawnRows::Spare() {
  if (spare_.empty()) return std::make_unique<Row>();
  std::unique_ptr<Row> r = std::move(spare_.back());
  spare_.pop_back();
  return r;
}

bool DrawnRows::AtRowStart(const Console& con, int i) {
  // i counts from 0, the cursor from 1: for i = 5 it must still be on screen row 5, past column 1.
  return i == 0 ? con.CursorRow() == 1 && con.CursorCol() == 1
                : con.CursorRow() == i && con.CursorCol() > 1;
}

bool DrawnRows::Put(Console& con, int i, int64_t r, std::string_view record) {
  if (!AtRowStart(con, i)) return false;
  // A move of one line finds the row one place up or down, a redraw in its own place.
  for (const int from : {i + 1, i - 1, i}) {
    if (from < 0 || size_t(from) >= drawn_.size()) continue;
    std::unique_ptr<Row>& d = drawn_[size_t(from)];
    // The slot is null once an earlier row of this redraw has taken it.
    if (!d || d->record != r || !SameBytes(d->bytes, record)) continue;
    con.PutRow(i + 1, d->cells);
    next_[size_t(i)] = std::move(d);
    return true;
  }
  return false;
}

void DrawnRows::Keep(const Console& con, int i, bool started, int64_t r, std::string_view record) {
  // Cells are kept only when the record filled exactly its own row.
  if (!started || con.CursorRow() != i + 1 || record.size() != kCols ||
      std::any_of(record.begin(), record.end(),
                  [](char c) { return cp437::ActsWhenPrinted(uint8_t(c)); }))
    return;
  std::unique_ptr<Row>& k = next_[size_t(i)];
  if (!k) k = Spare();
  k->record = r;
  std::memcpy(k->bytes.data(), record.data(), k->bytes.size());
  k->cells = con.Cells()[size_t(i)];
}

void DrawnRows::End() {
  for (auto& d : drawn_)
    if (d) spare_.push_back(std::move(d));
  // Leaves next_ with null slots only, ready for Begin.
  drawn_.swap(next_);
}

}  // namespace ravelo
