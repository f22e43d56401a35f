#include "search/single_search.h"

#include <cstdint>
#include <string_view>

#include "charset/fold.h"
#include "charset/romanize.h"
#include "search/dialog_texts.h"
#include "search/literal_filter.h"
#include "search/record_scanner.h"
#include "ui/layout.h"
#include "ui/not_found.h"
#include "ui/palette.h"
#include "ui/panel.h"

namespace ravelo {

namespace {

constexpr std::string_view kTitle = " SEARCH: Enter text string (line by line search only)  ";
constexpr std::string_view kTitleTag = " SEARCH:";
constexpr std::string_view kBusy = " SEARCHING... ";
constexpr std::string_view kNotFound = " text string not found...                              ";
static_assert(kTitle.size() == 55 && kNotFound.size() == 55);
static_assert(kBusy.size() == 14);

constexpr int kLeft = panels::kSingleSearch.left;
constexpr int kBusyCol = 35;
constexpr int kNoText = -1;

void PrintAt(Console& con, int row, int col, std::string_view s) {
  con.MoveCursor(row, col);
  con.PrintText(s);
}

// Asks for a text; returns false when the user typed none.
bool AskForText(Console& con, std::string& searchText) {
  con.SetColors(DialogPromptFg);
  PrintAt(con, 3, kLeft, kTitle);
  con.LineEnd();
  con.SetColors(SingleTagColors.fg, SingleTagColors.bg);
  PrintAt(con, 3, kLeft, kTitleTag);
  con.SetColors(DialogPromptFg, PanelFaceColors.bg);
  PrintAt(con, 4, kLeft, kExitHint);
  con.LineEnd();
  con.SetColors(DialogInputFg);
  con.MoveCursor(5, kLeft);
  searchText = con.ReadLine("");
  if (searchText.empty()) {
    searchText = kNoSearchText;
    return false;
  }
  return true;
}

// The records after bottomLine to the end, then the whole file once more. Returns the record
// number of the first hit and sets pos to its 1-based column, or returns kNoText. The records are
// read one by one only where a block scan ahead of the reads saw the text (or at the file's end);
// the second pass stops after bottomLine when the file still ends where the first pass found it
// ends, since the first pass saw the rest.
int64_t FindText(Console& con, std::string_view text, int64_t bottomLine, int& pos) {
  LiteralFilter filter;
  filter.Add(text, true, RecordScanner::kHit);
  RecordScanner scanner(con, kRecordFile, filter, kRecordLength);
  const bool skip = !text.empty();
  scanner.Restart(bottomLine + 1);
  int64_t limit = INT64_MAX, firstEnd = 0, firstEndBytes = 0;
  std::string folded;
  folded.reserve(kRecordLength);
  bool wrapped = false;
  for (int64_t n = bottomLine;;) {
    if (skip) {
      const int64_t next = scanner.NextHit(n + 1, limit);
      if (next == limit) {  // records 1 to bottomLine of the second pass hold no hit
        if (scanner.LengthIs(firstEnd, firstEndBytes)) return kNoText;
        limit = INT64_MAX;
        scanner.Restart(next);
        continue;
      }
      n = next - 1;
    }
    ++n;
    con.ReadRecord(kRecordFile, n);
    FoldInto(con.RecordBuffer(kRecordFile), folded);
    const size_t at = std::string_view(folded).find(text);
    if (at != std::string_view::npos) {
      pos = int(at) + 1;
      return n;
    }
    if (con.AtEndOfFile(kRecordFile)) {
      if (wrapped) return kNoText;
      wrapped = true;
      n = 0;
      firstEnd = scanner.EndRecord();
      firstEndBytes = scanner.EndBytes();
      if (firstEnd > 0) limit = bottomLine + 1;
      scanner.Restart(1);
    }
  }
}

}  // namespace

int SingleSearch(Console& con, std::string& searchText, int64_t& bottomLine, ContinueSearch how,
                 float delayFactor) {
  int foundAt = 0;
  PopupPanel panel;
  OpenPanel(con, panel, panels::kSingleSearch);
  bool scan = true;
  if (how == ContinueSearch::kContinue) {
    con.SetColors(SingleTagColors.fg, SingleTagColors.bg);
    PrintAt(con, 4, kBusyCol, kBusy);
    con.LineEnd();
    con.SetColors(DialogInputFg, PanelFaceColors.bg);
  } else {
    scan = AskForText(con, searchText);
  }
  if (scan) {
    // As typed, or as the record spelled it last time: the scan compares folded text.
    searchText = Folded(searchText);
    int pos = 0;
    const int64_t hit = CanMatch(searchText) ? FindText(con, searchText, bottomLine, pos) : kNoText;
    if (hit == kNoText) {
      con.ReadRecord(kRecordFile, bottomLine);
      ShowNotFound(con, 4, kLeft, kNotFound, delayFactor);
    } else {
      // The view shows the text as the record spells it.
      searchText = con.RecordBuffer(kRecordFile).substr(size_t(pos - 1), searchText.size());
      bottomLine = hit;
      foundAt = pos;
    }
  }
  ClosePanel(con, panel);
  return foundAt;
}

}  // namespace ravelo
