#include "browser/render.h"

#include <algorithm>

#include "browser/status_rows.h"
#include "charset/fold.h"
#include "console/console.h"
#include "ui/palette.h"

namespace ravelo {

namespace {

// Prints record characters pos..pos+len-1 over the row in the foreground in force.
void Overprint(Console& con, std::string_view record, Match m) {
  con.MoveCursor(std::nullopt, m.pos);
  con.PrintText(record.substr(size_t(m.pos - 1), size_t(m.len)));
}

}  // namespace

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

void DrawRecord(Console& con, std::string_view record) {
  con.PrintText(record);
  for (std::string_view label : LabelTable) {
    if (record.find(label) == std::string_view::npos) continue;
    con.SetColors(kLabelColors.fg, kLabelColors.bg);
    con.MoveCursor(std::nullopt, 1);
    con.PrintText(label);
  }
  if (record.starts_with("**")) {
    con.MoveCursor(std::nullopt, 1);
    con.SetColors(kStarLineFg);
    con.PrintText(record);
  }
  con.SetColors(kViewColors.fg, kViewColors.bg);
}

void DrawRecordHighlighted(Console& con, std::string_view record, const Highlights& h) {
  DrawRecord(con, record);

  // Folded once per row, on the stack: the redraw is on every key.
  std::array<char, kRecordLength> foldedBuf;
  const size_t n = std::min(record.size(), foldedBuf.size());
  FoldTo(record.substr(0, n), foldedBuf.data());
  const std::string_view folded(foldedBuf.data(), n);

  if (const size_t p = FindFolded(folded, h.searchText); p != std::string_view::npos) {
    con.SetColors(kSearchTextFg);
    Overprint(con, record, {int(p) + 1, int(h.searchText.size())});
    con.SetColors(kViewColors.fg);
  }
  con.SetColors(kOrTermFg);
  for (const Query& t : h.orTerms)
    if (Match m = ShrinkTerm(t, folded); m.pos > 0) Overprint(con, record, m);
  con.SetColors(kAndTermFg);
  for (const Query& t : h.andTerms)
    if (Match m = ShrinkTerm(t, folded); m.pos > 0) Overprint(con, record, m);
  con.SetColors(kViewColors.fg);
  con.FlushKeyboard();
}

void RedrawView(Console& con, int64_t bottomLine, const Highlights& h) {
  // Set before the first row so that it never inherits a dialog's or the date error's colours.
  con.SetColors(kViewColors.fg, kViewColors.bg);
  con.MoveCursor(1, 1);
  for (int64_t r = bottomLine - (ViewRows(con) - 1); r <= bottomLine; ++r) {
    con.ReadRecord(kRecordFile, r);
    DrawRecordHighlighted(con, con.RecordBuffer(kRecordFile), h);
  }
  PrintCounter(con, bottomLine);
  con.SetColors(kViewColors.fg, kViewColors.bg);
}

}  // namespace ravelo
