#include "search/single_search.h"

#include <cstdint>
#include <string_view>

#include "charset/fold.h"
#include "charset/romanize.h"
#include "console/console.h"
#include "search/dialog_texts.h"
#include "search/literal_filter.h"
#include "search/record_scanner.h"
#include "search/scan_driver.h"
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
constexpr int64_t kNoText = -1;

void PrintAt(Console& con, int row, int col, std::string_view s) {
  con.MoveCursor(row, col);
  con.PrintText(s);
}

// Asks for a text; returns false when the user typed none.
bool AskForText(Console& con, std::string& searchText) {
  con.SetColors(kDialogPromptFg);
  PrintAt(con, 3, kLeft, kTitle);
  con.LineEnd();
  con.SetColors(kSingleTagColors.fg, kSingleTagColors.bg);
  PrintAt(con, 3, kLeft, kTitleTag);
  con.SetColors(kDialogPromptFg, kPanelFaceColors.bg);
  PrintAt(con, 4, kLeft, kExitHint);
  con.LineEnd();
  con.SetColors(kDialogInputFg);
  con.MoveCursor(5, kLeft);
  searchText = con.ReadLine("");
  if (searchText.empty()) {
    searchText = kNoSearchText;
    return false;
  }
  return true;
}

// A record passes when its folded text holds the text; only records in which the block scan saw
// the text are read.
class RecordTest : public ScanTest {
 public:
  RecordTest(Console& con, std::string_view text) : con_(con), text_(text) {
    folded_.reserve(kRecordLength);
  }

  bool NextRead(RecordScanner& scanner, int64_t from, int64_t limit, int64_t& next) override {
    // An empty text occurs in every record, the first read included.
    next = text_.empty() ? from : scanner.NextHit(from, limit);
    return text_.empty() || next < limit;
  }

  bool Take(int64_t& n, bool) override {
    FoldInto(con_.RecordBuffer(kRecordFile), folded_);
    const size_t at = std::string_view(folded_).find(text_);
    if (at == std::string_view::npos) return false;
    hit = n;
    pos = int(at) + 1;
    return true;
  }

  int64_t hit = kNoText;
  int pos = 0;  // the 1-based column of the hit

 private:
  Console& con_;
  std::string_view text_;
  std::string folded_;
};

// The records after bottomLine to the end, then the whole file once more. Returns the record
// number of the first hit and sets pos to its 1-based column, or returns kNoText.
int64_t FindText(Console& con, std::string_view text, int64_t bottomLine, int& pos) {
  LiteralFilter filter;
  filter.Add(text, true, RecordScanner::kHit, LiteralFilter::LookUp::kRarest);
  RecordTest test(con, text);
  if (!ScanRecords(con, filter, 0, bottomLine, test)) return kNoText;
  pos = test.pos;
  return test.hit;
}

}  // namespace

int SingleSearch(Console& con, std::string& searchText, int64_t& bottomLine, ContinueSearch how,
                 float delayFactor) {
  int foundAt = 0;
  PopupPanel panel;
  OpenPanel(con, panel, panels::kSingleSearch);
  bool scan = true;
  if (how == ContinueSearch::kContinue) {
    con.SetColors(kSingleTagColors.fg, kSingleTagColors.bg);
    PrintAt(con, 4, kBusyCol, kBusy);
    con.LineEnd();
    con.SetColors(kDialogInputFg, kPanelFaceColors.bg);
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
