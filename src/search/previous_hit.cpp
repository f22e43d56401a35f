/*
 * Searches backwards by scanning forwards: the last hit before the starting record wins, and when
 * there is none, the last hit from that record to the end, so that the search wraps round.
 * PreviousFrom gives the starting record, which PreviousSingleSearch and PreviousMultiSearch take
 * as `from`. These two open the panel, choose between a filtered view and the whole file, and turn
 * the hit into a view move. A record number of 0 or an empty entry means nothing was found, and an
 * empty move leaves the view where it is.
 */
#include "search/previous_hit.h"

#include <algorithm>

#include "charset/fold.h"
#include "charset/query.h"
#include "charset/romanize.h"
#include "console/console.h"
#include "records/key_query.h"
#include "records/search_keys_file.h"
#include "search/block_scan.h"
#include "search/dialog_texts.h"
#include "search/entry_find.h"
#include "search/entry_place.h"
#include "search/literal_filter.h"
#include "search/record_scanner.h"
#include "search/scan_driver.h"
#include "search/scan_watch.h"
#include "search/view_search.h"
#include "ui/layout.h"
#include "ui/not_found.h"
#include "ui/palette.h"
#include "ui/panel.h"

namespace ravelo {

namespace {

constexpr int kSingleBusyCol = panels::kSingleSearch.left + 15;
constexpr int kMultiBusyCol = panels::kMultiSearch.left + 15;
constexpr int kMessageRow = FaceRow(panels::kSingleSearch, 1);
// ShowBusy and the notices use one row for both panels, which holds only while the two have the
// same top row.
static_assert(kMessageRow == FaceRow(panels::kMultiSearch, 1));

// Every record that holds the text, in the scan's order: from `from` to the end, then from record
// 1 to the one before `from`. The last of each stretch is kept; the scan never stops early.
class LastHits : public ScanTest {
 public:
  LastHits(Console& con, std::string_view text, int64_t from)
      : con_(con), text_(text), from_(from) {}

  // Gives the next record worth reading in [from, limit), or false when the stretch has none left.
  // An empty text rules no record out, so the records are then read one by one without the filter.
  bool NextRead(RecordScanner& scanner, int64_t from, int64_t limit, int64_t& next) override {
    next = text_.empty() ? from : scanner.NextHit(from, limit);
    return text_.empty() ? from < limit : next < limit;
  }

  // Returns false even on a hit, since a later one in the same stretch must overwrite it. With
  // `from` 50 and hits at 10, 30, 50 and 70, before ends as 30 and after as 70.
  bool Take(int64_t& n, bool pastEnd) override {
    if (pastEnd) return false;
    FoldInto(con_.RecordBuffer(kRecordFile), folded_);
    // The record is searched again here because the filter may look the text up at its rarest
    // bytes, not its start. Both sides must be folded for this comparison.
    const size_t at = FindFolded(folded_, text_);
    if (at == std::string_view::npos) return false;
    (n < from_ ? before : after) = {n, int(at) + 1};
    return false;
  }

  // record 0 means no hit; pos counts from 1.
  struct Hit {
    int64_t record = 0;
    int pos = 0;
  };
  Hit before, after;

 private:
  Console& con_;
  // Only a view: the caller's text must outlive the scan.
  std::string_view text_;
  const int64_t from_;
  std::string folded_;
};

void ShowBusy(Console& con, int col, std::string_view text, ColorPair colors) {
  con.SetColors(colors.fg, colors.bg);
  con.MoveCursor(kMessageRow, col);
  con.PrintText(text);
  con.LineEnd();
  con.SetColors(kDialogInputFg, kPanelFaceColors.bg);
}

}  // namespace

// Takes text that is already folded. Returns the record and sets pos to the hit's place in it,
// both 0 when nothing is found.
int64_t PreviousTextRecord(Console& con, std::string_view foldedText, int64_t from, int& pos) {
  pos = 0;
  if (!CanMatch(foldedText)) return 0;
  // Records count from 1; a lower start would make the second stretch end below record 0.
  from = std::max<int64_t>(from, 1);
  LiteralFilter filter;
  filter.Add(foldedText, true, RecordScanner::kHit, LiteralFilter::LookUp::kRarest);
  LastHits hits(con, foldedText, from);
  ScanWatch watch(con, kMessageRow, panels::kSingleSearch.left, kSearchingNotice);
  ScanRecords(con, filter, 0, from - 1, hits, &watch);
  const LastHits::Hit& hit = hits.before.record > 0 ? hits.before : hits.after;
  pos = hit.pos;
  return hit.record;
}

// Keeps the last entry of each side, which is the nearest one only as long as the entries come in
// file order. With entries at 100, 200 and 300, `from` 200 gives 100, while `from` 100 finds none
// before it and wraps to 300.
EntryFound PreviousPassingEntry(Console& con, const SearchState& search, int64_t from) {
  Entry before, after;
  FindEntries(con, search, [&](const Entry& e) {
    (e.first < from ? before : after) = e;
    return true;
  });
  EntryFound found;
  const Entry entry = before.Empty() ? after : before;
  if (entry.Empty()) return found;
  // Tested again as Enter's scan tests it, for the place of its hit.
  const EntryMatcher test(search);
  EntryPlacer placer(con, test);
  // An entry that this test does not place still counts as found, with zeros for its place.
  if (!placer.Passes(entry, found)) found = {entry, 0, 0};
  return found;
}

// While the view has not moved since the last hit, the search goes on from that hit, which is
// itself left out because only records below `from` count as before. After a multi-search the
// start must be an entry's first record: from a line in its middle, the same entry would count as
// lying before and be found again.
int64_t PreviousFrom(Console& con, const SearchState& search, int64_t bottomLine) {
  if (search.foundRecord > 0 && bottomLine == search.foundView) return search.foundRecord;
  if (search.lastKind == SearchKind::kMulti) return EntryHolding(con, bottomLine).first;
  return bottomLine;
}

int64_t FoundEntryFirst(Console& con, const SearchState& search, int64_t bottomLine) {
  const EntryMatcher test(search);
  EntryPlacer placer(con, test);
  EntryFound found;
  const int64_t top = bottomLine - (ViewRows(con) - 1);
  // The order matters: Passes fills found, which ShowsFromTop then reads.
  if (top >= 1 && StartsEntryAt(con, top) && placer.Passes(EntryHolding(con, top), found) &&
      ShowsFromTop(found.hitPosition, found.textLength))
    return found.entry.first;
  return placer.Passes(EntryHolding(con, bottomLine), found) ? found.entry.first : 0;
}

// The same over the search keys beside the record file, which compare the text as written and
// its spellings as Enter does where they are.
int64_t PreviousInKeys(SearchKeys& keys, const Query& text, int64_t from, ScanWatch& watch) {
  // Unlike the record scan, this looks at the stretch from `from` on only when the one before it
  // holds nothing.
  if (!CanMatch(text.Compared())) return 0;
  const KeysWatched watched(keys, watch);
  const KeyQuery q = MakeKeyQuery(text.Written());
  auto last = [&](int64_t first, int64_t limit) {
    // Cuts the INT64_MAX of the second call to one past the last line, the value the loop tests
    // against to end.
    limit = std::min(limit, keys.Lines() + 1);
    int64_t found = 0;
    for (int64_t h = keys.NextHolding(first, limit, q.folded, q.asWritten); h < limit;
         h = keys.NextHolding(h + 1, limit, q.folded, q.asWritten))
      found = h;
    return found;
  };
  const int64_t before = last(1, from);
  return before > 0 ? before : last(std::max<int64_t>(from, 1), INT64_MAX);
}

ViewMove PreviousSingleSearch(Console& con, const Query& text, int64_t bottomLine, int64_t from,
                              float delayFactor, SearchWithin* within) {
  PopupPanel panel;
  OpenPanel(con, panel, panels::kSingleSearch);
  ShowBusy(con, kSingleBusyCol, kSingleBusy, kSingleTagColors);
  ViewMove to;
  try {
    int pos = 0;
    SearchKeys keys(con);
    ScanWatch watch(con, kMessageRow, panels::kSingleSearch.left, kSearchingNotice);
    // The key file is opened only when no filtered view is given; unless it is usable, the records
    // themselves are scanned.
    const int64_t hit = within ? PreviousTextInView(con, within->view, text, from, watch)
                        : keys.Open() == KeysState::kUsable
                            ? PreviousInKeys(keys, text, from, watch)
                            : PreviousTextRecord(con, text.Compared(), from, pos);
    if (hit > 0) to = hit;
    if (!to) {
      // The scan may have left another record in the buffer, and the view stays at bottomLine.
      con.ReadRecord(kRecordFile, bottomLine);
      ShowNotFound(con, kMessageRow, panels::kSingleSearch.left, kTextNotFound, delayFactor);
    }
  } catch (const ScanStopped&) {
    con.ReadRecord(kRecordFile, bottomLine);  // Esc: the view stays, without a message
  }
  // A hit, a miss and Esc all end here, so the covered cells come back in each case.
  ClosePanel(con, panel);
  return to;
}

ViewMove PreviousMultiSearch(Console& con, const SearchState& search, int64_t bottomLine,
                             int64_t from, float delayFactor, int64_t& foundFirst,
                             SearchWithin* within) {
  PopupPanel panel;
  OpenPanel(con, panel, panels::kMultiSearch);
  ShowBusy(con, kMultiBusyCol, kMultiBusy, kMultiBusyColors);
  EntryFound found;
  ViewMove to;
  // Set first, so that a miss or Esc hands back 0.
  foundFirst = 0;
  if (within) {
    ScanWatch watch(con, kMessageRow, panels::kMultiSearch.left, kSearchingNotice);
    try {
      found = PreviousEntryInView(con, within->view, EntryMatcher(search), from, watch);
    } catch (const ScanStopped&) {
      con.ReadRecord(kRecordFile, bottomLine);  // Esc: the view stays, without a message
      // This early return passes by the closing at the end, so the panel is closed here.
      ClosePanel(con, panel);
      return to;
    }
  } else {
    found = PreviousPassingEntry(con, search, from);
  }
  if (found.entry.Empty()) {
    con.ReadRecord(kRecordFile, bottomLine);
    ShowNotFound(con, kMessageRow, panels::kMultiSearch.left, kTermsNotFound, delayFactor);
  } else {
    to = FoundBottomLine(found, ViewRows(con));
    foundFirst = found.entry.first;
    // After a hit the buffer is left holding the found entry's last record instead of bottomLine.
    con.ReadRecord(kRecordFile, found.entry.Last());
  }
  ClosePanel(con, panel);
  return to;
}

}  // namespace ravelo
