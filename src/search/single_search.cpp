#include "search/single_search.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "charset/query.h"
#include "console/console.h"
#include "records/key_query.h"
#include "records/search_keys_file.h"
#include "search/dialog_texts.h"
#include "search/literal_filter.h"
#include "search/record_scanner.h"
#include "search/scan_driver.h"
#include "search/scan_watch.h"
#include "search/typed_query.h"
#include "search/view_search.h"
#include "ui/layout.h"
#include "ui/not_found.h"
#include "ui/palette.h"
#include "ui/panel.h"

namespace ravelo {

namespace {

constexpr std::string_view kTitle = " SEARCH: Enter text string (line by line search only)  ";
constexpr std::string_view kTitleTag = " SEARCH:";
static_assert(kTitle.size() == 55);

constexpr int kLeft = panels::kSingleSearch.left;
constexpr int kTitleRow = FaceRow(panels::kSingleSearch, 0);
constexpr int kMessageRow = FaceRow(panels::kSingleSearch, 1);  // the exit hint, busy, not found
constexpr int kInputRow = FaceRow(panels::kSingleSearch, 2);
constexpr int kBusyCol = kLeft + 15;

void PrintAt(Console& con, int row, int col, std::string_view s) {
  con.MoveCursor(row, col);
  con.PrintText(s);
}

// Asks for a text; returns false when the user typed none.
bool AskForText(Console& con, Query& text) {
  con.SetColors(kDialogPromptFg);
  PrintAt(con, kTitleRow, kLeft, kTitle);
  con.LineEnd();
  con.SetColors(kSingleTagColors.fg, kSingleTagColors.bg);
  PrintAt(con, kTitleRow, kLeft, kTitleTag);
  con.SetColors(kDialogPromptFg, kPanelFaceColors.bg);
  PrintAt(con, kMessageRow, kLeft, kExitHint);
  con.LineEnd();
  con.SetColors(kDialogInputFg);
  con.MoveCursor(kInputRow, kLeft);
  text = TypedQuery(con, con.ReadLine(""));
  if (text.Empty()) {
    text = Query(std::string(kNoSearchText));
    return false;
  }
  return true;
}

// A record passes when its folded text holds the text (folded); only records in which the block
// scan saw the text are read.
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
    if (!HoldsFolded(folded_, text_)) return false;
    hit = n;
    return true;
  }

  int64_t hit = 0;

 private:
  Console& con_;
  std::string_view text_;
  std::string folded_;
};

// The records after bottomLine to the end, then the whole file once more: the first record that
// holds the text.
ViewMove FindText(Console& con, const Query& text, int64_t bottomLine) {
  if (!CanMatch(text.Compared())) return std::nullopt;
  LiteralFilter filter;
  filter.Add(text.Compared(), true, RecordScanner::kHit, LiteralFilter::LookUp::kRarest);
  RecordTest test(con, text.Compared());
  ScanWatch watch(con, kMessageRow, kLeft, kSearchingNotice);
  if (!ScanRecords(con, filter, 0, bottomLine, test, &watch)) return std::nullopt;
  return test.hit;
}

// The same scan over the search keys beside the record file: the records after bottomLine to the
// end, then records 1 to bottomLine.
ViewMove FindInKeys(Console& con, SearchKeys& keys, const Query& text, int64_t bottomLine) {
  if (!CanMatch(text.Compared())) return std::nullopt;
  ScanWatch watch(con, kMessageRow, kLeft, kSearchingNotice);
  const KeysWatched watched(keys, watch);
  const KeyQuery q = MakeKeyQuery(text.Written());
  const int64_t hit = keys.NextHolding(bottomLine + 1, INT64_MAX, q.folded, q.asWritten);
  if (hit <= keys.Lines()) return hit;
  const int64_t limit = std::min(bottomLine, keys.Lines()) + 1;
  const int64_t again = keys.NextHolding(1, limit, q.folded, q.asWritten);
  if (again < limit) return again;
  return std::nullopt;
}

}  // namespace

ViewMove SingleSearch(Console& con, Query& text, int64_t bottomLine, ContinueSearch how,
                      float delayFactor, SearchWithin* within) {
  ViewMove found;
  PopupPanel panel;
  OpenPanel(con, panel, panels::kSingleSearch);
  bool scan = true;
  if (how == ContinueSearch::kContinue) {
    con.SetColors(kSingleTagColors.fg, kSingleTagColors.bg);
    PrintAt(con, kMessageRow, kBusyCol, kSingleBusy);
    con.LineEnd();
    con.SetColors(kDialogInputFg, kPanelFaceColors.bg);
  } else {
    scan = AskForText(con, text);
  }
  if (scan) {
    bool stopped = false;
    try {
      // The keys, where the record file has them, compare the text as written and its
      // spellings.
      SearchKeys keys(con);
      if (within) {
        ScanWatch watch(con, kMessageRow, kLeft, kSearchingNotice);
        found = NextTextInView(con, within->view, text, bottomLine, watch);
      } else {
        found = keys.Open() == KeysState::kUsable ? FindInKeys(con, keys, text, bottomLine)
                                                  : FindText(con, text, bottomLine);
      }
    } catch (const ScanStopped&) {
      stopped = true;  // Esc: the view stays where it was, without a message
    }
    if (stopped) {
      con.ReadRecord(kRecordFile, bottomLine);
    } else if (!found) {
      con.ReadRecord(kRecordFile, bottomLine);
      ShowNotFound(con, kMessageRow, kLeft, kTextNotFound, delayFactor);
    }
  }
  ClosePanel(con, panel);
  return found;
}

}  // namespace ravelo
