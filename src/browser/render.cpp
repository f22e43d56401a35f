#include "browser/render.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "browser/render_rows.h"
#include "browser/row_keys.h"
#include "browser/status_rows.h"
#include "browser/written_row.h"
#include "charset/fold.h"
#include "console/console.h"
#include "console/written_cells.h"
#include "records/key_query.h"
#include "records/written_text.h"
#include "search/filtered_view.h"
#include "ui/palette.h"

namespace ravelo {

namespace {

// Prints record characters pos..pos+len-1 over the row in the foreground in force.
void Overprint(Console& con, std::string_view record, Match m) {
  con.MoveCursor(std::nullopt, m.pos);
  con.PrintText(record.substr(size_t(m.pos - 1), size_t(m.len)));
}

// The record's line as written over a whole row, filled with blanks: on the cursor's row from
// column 1, else on the next, as the fit rule puts a record's 80 characters.
void PrintWrittenRow(Console& con, std::string_view written) {
  if (con.CursorCol() > 1) con.LineEnd();
  con.PrintWritten(written);
  if (con.CursorCol() <= kCols)
    con.PrintText(std::string(size_t(kCols + 1 - con.CursorCol()), ' '));
}

// Shows a match found in the record on the characters as written that it came from.
void Repaint(Console& con, const std::vector<WrittenPlace>& places, Match m) {
  const int row = con.CursorRow();
  for (const WrittenPlace& p : places) {
    if (p.col == 0 || p.from == p.to || p.to <= m.pos - 1 || p.from >= m.pos - 1 + m.len) continue;
    for (int c = p.col; c < p.col + p.width && c <= kCols; ++c) con.Recolor(row, c);
  }
}

// Colours the characters as written that lie in bytes [from, to).
void RepaintWritten(Console& con, std::string_view written, const std::vector<WrittenPlace>& places,
                    std::pair<uint32_t, uint32_t> bytes) {
  static thread_local std::vector<WrittenCell> cells;
  SplitWritten(written, cells);
  const int row = con.CursorRow();
  for (size_t i = 0; i < cells.size() && i < places.size(); ++i) {
    const WrittenPlace& p = places[i];
    if (p.col == 0 || cells[i].end <= bytes.first || cells[i].begin >= bytes.second) continue;
    for (int c = p.col; c < p.col + p.width && c <= kCols; ++c) con.Recolor(row, c);
  }
}

// The view's rows as last drawn. One screen is drawn at a time; a row is kept with the bytes
// it was drawn from, so another console or a changed record file is drawn afresh.
DrawnRows& Drawn() {
  static thread_local DrawnRows drawn;
  return drawn;
}

// Row i of the view for record r: put back as drawn before where it can be, else drawn.
void DrawRow(Console& con, DrawnRows& drawn, int i, int64_t r, std::string_view record,
             const Highlights& h, std::string_view written) {
  if (written.empty() && drawn.Put(con, i, r, record)) {
    con.FlushKeyboard();  // as drawing the row would
    return;
  }
  const bool started = DrawnRows::AtRowStart(con, i);
  DrawRecordHighlighted(con, record, h, written);
  if (written.empty()) drawn.Keep(con, i, started, r, record);
}

}  // namespace

std::string_view WrittenLine(WrittenText* written, int64_t n) {
  static thread_local std::string line;
  if (written == nullptr || !written->Line(n, line)) return {};
  return line;
}

Match ShrinkTerm(const Query& term, std::string_view foldedRecord) {
  std::string_view s = term.Compared();
  for (;;) {
    const size_t p = FindFolded(foldedRecord, s);
    if (p != std::string_view::npos) return {int(p) + 1, int(s.size())};
    const size_t lastBlank = s.rfind(' ');
    if (lastBlank == std::string_view::npos || lastBlank == 0) return {};
    s = s.substr(0, lastBlank);
  }
}

void DrawRecord(Console& con, std::string_view record, std::string_view written) {
  if (written.empty())
    con.PrintText(record);
  else
    PrintWrittenRow(con, written);
  for (std::string_view label : LabelTable) {
    if (record.find(label) == std::string_view::npos) continue;
    con.SetColors(kLabelColors.fg, kLabelColors.bg);
    con.MoveCursor(std::nullopt, 1);
    con.PrintText(label);
  }
  if (record.starts_with("**")) {
    con.MoveCursor(std::nullopt, 1);
    con.SetColors(kStarLineFg);
    if (written.empty())
      con.PrintText(record);
    else
      PrintWrittenRow(con, written);  // the cursor is in column 1: the same row
  }
  con.SetColors(kViewColors.fg, kViewColors.bg);
}

void DrawRecordHighlighted(Console& con, std::string_view record, const Highlights& h,
                           std::string_view written) {
  DrawRecord(con, record, written);

  // Folded once per row, on the stack: the redraw is on every key.
  std::array<char, kRecordLength> foldedBuf;
  const size_t n = std::min(record.size(), foldedBuf.size());
  FoldTo(record.substr(0, n), foldedBuf.data());
  const std::string_view folded(foldedBuf.data(), n);

  // The places of the characters as written, worked out once a match needs them.
  // A hit in the keys needs only the columns; one in the record also the record characters each
  // became, which romanizes the line.
  static thread_local std::vector<WrittenPlace> places;
  enum class Placed { kNot, kColumns, kWhole } placed = Placed::kNot;
  auto show = [&](Match m) {
    if (written.empty()) {
      Overprint(con, record, m);
      return;
    }
    if (placed != Placed::kWhole) {
      // Romanized by the helper; where none answers, here.
      static thread_local std::vector<std::string> romanized;
      const bool helped = RomanizedByHelper(written, romanized);
      PlaceWritten(written, record, places, helped ? &romanized : nullptr);
    }
    placed = Placed::kWhole;
    Repaint(con, places, m);
  };
  RowKeys rowKeys(written);
  // Colours the characters as written where the row's keys hold the text.
  auto showKeyHit = [&](std::string_view typed, bool shrink) {
    if (written.empty()) return;
    if (const auto bytes = rowKeys.Hit(typed, shrink); bytes.first < bytes.second) {
      if (placed == Placed::kNot) {
        PlaceWrittenColumns(written, places);
        placed = Placed::kColumns;
      }
      RepaintWritten(con, written, places, bytes);
    }
  };
  const bool asWrittenView = h.viewAsWritten || !written.empty();
  const bool romanized = !asWrittenView || !h.searchAsWritten;
  con.SetColors(kSearchTextFg);
  if (const size_t p = romanized ? FindFolded(folded, h.searchText) : std::string_view::npos;
      p != std::string_view::npos) {
    show({int(p) + 1, int(h.searchText.size())});
  } else if (h.searchTyped != kNoSearchText) {
    // Found by a spelling of the line, or in its own script: the characters that gave it.
    showKeyHit(h.searchTyped, false);
  }
  // A term in another script than Latin is shown only where the line as written holds it, never
  // where its romanization happens to stand in the record; a Latin one where the record holds it,
  // else where a spelling of the line does.
  auto showTerm = [&](const Query& t) {
    const std::string& w = t.Written();
    const bool asWritten = asWrittenView &&
                           std::any_of(w.begin(), w.end(), [](char c) { return c & 0x80; }) &&
                           MakeKeyQuery(w).asWritten;
    if (Match m = asWritten ? Match{} : ShrinkTerm(t, folded); m.pos > 0)
      show(m);
    else
      showKeyHit(t.Written(), true);
  };
  con.SetColors(kOrTermFg);
  for (const Query& t : h.orTerms) showTerm(t);
  con.SetColors(kAndTermFg);
  for (const Query& t : h.andTerms) showTerm(t);
  con.SetColors(kViewColors.fg);
  con.FlushKeyboard();
}

void RedrawView(Console& con, int64_t bottomLine, const Highlights& given, WrittenText* written) {
  Highlights h = given;
  h.viewAsWritten = written != nullptr;
  // Set before the first row so that it never inherits a dialog's or the date error's colours.
  con.SetColors(kViewColors.fg, kViewColors.bg);
  con.MoveCursor(1, 1);
  const int rows = ViewRows(con);
  DrawnRows& drawn = Drawn();
  drawn.Begin(h, rows);
  for (int i = 0; i < rows; ++i) {
    const int64_t r = bottomLine - (rows - 1) + i;
    con.ReadRecord(kRecordFile, r);
    DrawRow(con, drawn, i, r, con.RecordBuffer(kRecordFile), h, WrittenLine(written, r));
  }
  drawn.End();
  PrintCounter(con, bottomLine);
  con.SetColors(kViewColors.fg, kViewColors.bg);
}

void RedrawFiltered(Console& con, const FilteredView& view, int64_t bottomRow, int64_t counter,
                    const Highlights& given, WrittenText* written) {
  Highlights h = given;
  h.viewAsWritten = written != nullptr;
  static const std::string kEmpty(kRecordLength, '\0');
  con.SetColors(kViewColors.fg, kViewColors.bg);
  con.MoveCursor(1, 1);
  const int rows = ViewRows(con);
  DrawnRows& drawn = Drawn();
  drawn.Begin(h, rows);
  for (int i = 0; i < rows; ++i) {
    const int64_t r = view.RecordAt(bottomRow - (rows - 1) + i);
    if (r == 0) {
      DrawRow(con, drawn, i, r, kEmpty, h, {});
      continue;
    }
    con.ReadRecord(kRecordFile, r);
    DrawRow(con, drawn, i, r, con.RecordBuffer(kRecordFile), h, WrittenLine(written, r));
  }
  drawn.End();
  PrintCounter(con, counter);
  con.SetColors(kViewColors.fg, kViewColors.bg);
}

}  // namespace ravelo
