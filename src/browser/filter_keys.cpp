/*
 * Answers keys while the browser shows only chosen entries, and holds the key that makes, replaces
 * or ends such a view. Two numberings meet here: filterBottom counts rows of the filtered view,
 * bottomLine is the record which that row shows. Key handlers move by rows and go through SetRow,
 * which clamps the row and updates both numbers. Searches work in record numbers, so their results
 * are turned into rows first. The handlers that move or search dereference v.filter, so they need
 * a filter in force.
 */
#include "browser/filter_keys.h"

#include <algorithm>
#include <functional>
#include <span>

#include "browser/status_rows.h"
#include "console/console.h"
#include "console/keys.h"
#include "records/entry.h"
#include "search/dialog_texts.h"
#include "search/filter_dialog.h"
#include "search/multi_search.h"
#include "search/previous_hit.h"
#include "search/single_search.h"
#include "search/view_search.h"
#include "ui/layout.h"
#include "ui/not_found.h"
#include "ui/palette.h"
#include "ui/panel.h"

namespace ravelo {

namespace {

FilteredView& View(KeyContext& k) {
  return *k.view.filter;
}

int64_t FirstRow(KeyContext& k) {
  return FirstBottomLine(k.con);
}

// The last row the bottom of the view may reach: the view's last row whose record the file still
// holds (another program may have cut it short since the view was made), or the first page.
int64_t LastRow(KeyContext& k) {
  // When the file now ends inside the view, RowOf(end) - 1 is the row before the first one whose
  // record is gone. The max keeps the result at or above FirstRow even for a view shorter than a
  // page, which std::clamp in SetRow needs: its lower bound must not exceed its upper one.
  const FilteredView& view = View(k);
  const int64_t end = EndRecord(k.con);
  const int64_t last = view.RecordAt(view.Rows()) < end ? view.Rows() : view.RowOf(end) - 1;
  return std::max(last, FirstRow(k));
}

void SetRow(KeyContext& k, int64_t row) {
  // Both numbers change together; setting filterBottom alone would leave bottomLine, which the
  // searches and status rows are given, on the old record.
  BrowserView& v = k.view;
  v.filterBottom = std::clamp(row, FirstRow(k), LastRow(k));
  v.bottomLine = FilterBottomRecord(v);
}

void Down(KeyContext& k) {
  SetRow(k, k.view.filterBottom + 1);
}
void Up(KeyContext& k) {
  SetRow(k, k.view.filterBottom - 1);
}
void PageDown(KeyContext& k) {
  SetRow(k, k.view.filterBottom + ViewRows(k.con));
}
void PageUp(KeyContext& k) {
  SetRow(k, k.view.filterBottom - ViewRows(k.con));
}
void Home(KeyContext& k) {
  SetRow(k, FirstRow(k));
}
void End(KeyContext& k) {
  SetRow(k, LastRow(k));
}

void RestoreStatus(KeyContext& k) {
  StatusRows(k.con, k.view.bottomLine, k.view.statusText, k.view.statusAsWritten);
  k.con.SetColors(kViewColors.fg, kViewColors.bg);
}

// Back to the whole directory, the record of the bottom row still on the bottom row.
void Leave(KeyContext& k) {
  BrowserView& v = k.view;
  // Must come before the reset, since the row can only be turned into a record while the filter
  // exists. The max is needed because a filtered page can end on a low record: with a first page
  // of 23 rows, record 5 becomes 23.
  v.bottomLine = std::max(FilterBottomRecord(v), FirstBottomLine(k.con));
  v.filter.reset();
  v.statusText = v.wholeStatus;
  v.statusAsWritten = false;
  RestoreStatus(k);
}

void Filter(KeyContext& k) {
  BrowserView& v = k.view;
  // The current texts are copied and the answer goes into a separate view, so a dialog that ends
  // with kNothing leaves the filter in force untouched.
  const std::vector<std::string> earlier = v.filter ? v.filter->texts : std::vector<std::string>{};
  const std::vector<std::string> earlierWritten =
      v.filter ? v.filter->written : std::vector<std::string>{};
  FilteredView made;
  switch (FilterDialog(k.con, earlier, k.delayFactor, made, earlierWritten)) {
    case FilterAnswer::kNothing:
      return;
    case FilterAnswer::kWhole:
      if (v.filter) Leave(k);
      return;
    case FilterAnswer::kView:
      break;
  }
  // The record at the bottom stays there when the new view shows it; else the view starts at the
  // first entry shown after it.
  const int64_t record = v.filter ? FilterBottomRecord(v) : v.bottomLine;
  // Saved only on the way in from the whole directory. When one filter replaces another,
  // statusText already describes a filter, and saving it would make Leave bring back the wrong
  // text.
  if (!v.filter) v.wholeStatus = v.statusText;
  v.filter = std::move(made);
  v.statusAsWritten = FilterTextsWritten(*v.filter);
  v.statusText = FilterStatus(*v.filter, v.statusAsWritten);
  SetRow(k, v.filter->Holds(record) ? v.filter->RowOf(record) : FirstRow(k));
  RestoreStatus(k);
}

// The searches read only the entries shown, so what they find is in the view.
SearchWithin Within(KeyContext& k) {
  return SearchWithin{View(k)};
}

void ShowRecordFound(KeyContext& k, ViewMove to) {
  BrowserView& v = k.view;
  if (!to) return;
  SetRow(k, View(k).RowOf(*to));
  v.search.foundRecord = *to;
  // Read after SetRow, so it is the record the view really ended on, clamping included.
  v.search.foundView = v.bottomLine;
}

void Single(KeyContext& k, ContinueSearch how) {
  BrowserView& v = k.view;
  SearchWithin within = Within(k);
  ShowRecordFound(k, SingleSearch(k.con, v.search.text, v.bottomLine, how, k.delayFactor, &within));
}

void NewSingle(KeyContext& k) {
  Single(k, ContinueSearch::kAsk);
  // Set even when nothing was found or the search was given up; from then on Enter and N repeat
  // this kind of search.
  k.view.search.lastKind = SearchKind::kSingle;
}
void MoreSingle(KeyContext& k) {
  Single(k, ContinueSearch::kContinue);
}
void PreviousSingle(KeyContext& k) {
  BrowserView& v = k.view;
  const int64_t from = PreviousFrom(k.con, v.search, v.bottomLine);
  SearchWithin within = Within(k);
  ShowRecordFound(
      k, PreviousSingleSearch(k.con, v.search.text, v.bottomLine, from, k.delayFactor, &within));
}

// An entry found is placed in the view as the search placed it in the directory: its first record
// on the top row, or its last on the bottom row.
void ShowEntryFound(KeyContext& k, ViewMove to, int64_t entry) {
  BrowserView& v = k.view;
  if (to && entry > 0) {
    // The search's target assumes consecutive records, which a filtered view need not have, so it
    // only tells which end to align. With 23 view rows, entry 100 and target 122 mean top; if the
    // entry starts at row 40 of the view, the bottom row becomes 62.
    const bool top = *to == entry + (ViewRows(k.con) - 1);
    const Entry shown = View(k).EntryAtRow(View(k).RowOf(entry));
    SetRow(k, top ? View(k).RowOf(entry) + (ViewRows(k.con) - 1) : View(k).RowOf(shown.Last()));
    v.search.foundRecord = entry;
    v.search.foundView = v.bottomLine;
  }
  RestoreStatus(k);
}

void Multi(KeyContext& k, ContinueSearch how) {
  BrowserView& v = k.view;
  SearchWithin within = Within(k);
  const ViewMove to = MultiSearch(k.con, v.search, v.bottomLine, how, k.delayFactor, &within);
  ShowEntryFound(k, to, within.foundFirst);
}

void NewMulti(KeyContext& k) {
  Multi(k, ContinueSearch::kAsk);
  k.view.search.lastKind = SearchKind::kMulti;
}
void MoreMulti(KeyContext& k) {
  Multi(k, ContinueSearch::kContinue);
}
void PreviousMulti(KeyContext& k) {
  BrowserView& v = k.view;
  const int64_t from = PreviousFrom(k.con, v.search, v.bottomLine);
  SearchWithin within = Within(k);
  int64_t entry = 0;
  const ViewMove to =
      PreviousMultiSearch(k.con, v.search, v.bottomLine, from, k.delayFactor, entry, &within);
  ShowEntryFound(k, to, entry);
}

std::span<const KeyBinding> FilterTable() {
  static const KeyBinding kTable[] = {
      {key::kDown, 0, {}, Down, AfterKey::kRedraw},
      {key::kUp, 0, {}, Up, AfterKey::kRedraw},
      {key::kPageDown, 0, {}, PageDown, AfterKey::kRedraw},
      {key::kPageUp, 0, {}, PageUp, AfterKey::kRedraw},
      {key::kHome, 0, {}, Home, AfterKey::kRedraw},
      {key::kEnd, 0, {}, End, AfterKey::kRedraw},
      {key::kEsc, 0, {}, Leave, AfterKey::kRedraw},
      {key::kF2, 's', {}, NewSingle, AfterKey::kRedraw},
      {key::kF5, 'm', {}, NewMulti, AfterKey::kRedraw},
      {key::kEnter, 0, SearchKind::kSingle, MoreSingle, AfterKey::kRedraw},
      {key::kEnter, 0, SearchKind::kMulti, MoreMulti, AfterKey::kRedraw},
      {"N", 0, SearchKind::kSingle, PreviousSingle, AfterKey::kRedraw},
      {"N", 0, SearchKind::kMulti, PreviousMulti, AfterKey::kRedraw},
  };
  return kTable;
}

}  // namespace

int64_t FilterBottomRecord(const BrowserView& v) {
  if (!v.filter) return v.bottomLine;
  // A view shorter than the page has filterBottom past its last row: with 10 rows on a page of 23
  // it is 23, and the min picks row 10.
  return v.filter->RecordAt(std::min(v.filterBottom, v.filter->Rows()));
}

const KeyBinding& FilterKey() {
  static const KeyBinding kFilter{"&", 0, {}, Filter, AfterKey::kRedraw};
  return kFilter;
}

const KeyBinding* FindFilterBinding(std::string_view key, SearchKind lastSearch) {
  key = StandsFor(key);
  for (const KeyBinding& b : FilterTable()) {
    // Enter and N each stand twice in the table; the kind of the last search decides which of the
    // two rows applies.
    if (b.onlyAfter && *b.onlyAfter != lastSearch) continue;
    // Setting bit 0x20 folds capitals, so S (0x53) matches 's' (0x73). Codes are compared exactly.
    if (key == b.code || (b.letter != 0 && key.size() == 1 && (key[0] | 0x20) == b.letter))
      return &b;
  }
  return nullptr;
}

}  // namespace ravelo
