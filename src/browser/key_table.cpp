#include "browser/key_table.h"

#include <algorithm>
#include <span>

#include "browser/status_rows.h"
#include "charset/ascii.h"
#include "console/console.h"
#include "console/keys.h"
#include "help/help_viewer.h"
#include "output/append_block.h"
#include "search/multi_search.h"
#include "search/previous_hit.h"
#include "search/single_search.h"
#include "ui/layout.h"
#include "ui/palette.h"

namespace ravelo {

namespace {

// A page: the rows the view shows.
int64_t Page(const Console& con) {
  return ViewRows(con);
}

// Where a dialog sends the view, never above the first page.
void MoveView(const Console& con, BrowserView& v, ViewMove to) {
  if (to) v.bottomLine = *to;
  v.bottomLine = std::max(v.bottomLine, FirstBottomLine(con));
}

void AfterMultiSearch(Console& con, BrowserView& v, ViewMove to) {
  MoveView(con, v, to);
  StatusRows(con, v.bottomLine, v.statusText, v.statusAsWritten);
  con.SetColors(kViewColors.fg, kViewColors.bg);
}

// No upper limit and no read here: the end check judges the last record read before this step, and
// takes the step back if that read went past the end.
void Down(KeyContext& k) {
  ++k.view.bottomLine;
}

void Up(KeyContext& k) {
  k.view.bottomLine = std::max(k.view.bottomLine - 1, FirstBottomLine(k.con));
}

// A page on while a page follows; otherwise one record, which the end check may take back.
void PageDown(KeyContext& k) {
  int64_t& bottom = k.view.bottomLine;
  bottom += Page(k.con);
  k.con.ReadRecord(kRecordFile, bottom);
  if (k.con.AtEndOfFile(kRecordFile)) {
    bottom -= Page(k.con) - 1;
    k.con.ReadRecord(kRecordFile, bottom);
  }
}

void PageUp(KeyContext& k) {
  k.view.bottomLine = std::max(k.view.bottomLine - Page(k.con), FirstBottomLine(k.con));
}

void Home(KeyContext& k) {
  k.view.bottomLine = FirstBottomLine(k.con);
}

// A view taller than the file (--fill in a tall window) stays on its first page.
void End(KeyContext& k) {
  // A directory shorter than the view keeps its first page: BottomLine stays at 23 or more.
  k.view.bottomLine = std::max(k.view.lastRecord, FirstBottomLine(k.con));
}

void Leave(KeyContext& k) {
  k.con.CloseFile(kRecordFile);
}

// Ctrl-L: the terminal shows everything again, whatever else wrote over it.
void Repaint(KeyContext& k) {
  k.con.RepaintScreen();
}

void Help(KeyContext& k) {
  HelpViewer(k.con, kViewColors.bg);
}

void Append(KeyContext& k) {
  AppendBlock(k.con, k.view.bottomLine, k.delayFactor, k.view.written);
}

// Remembers where a find put the view, for N; hit: the record found (for the multi-search the
// first record of its entry), 0 for none.
void NoteFind(BrowserView& v, int64_t hit) {
  if (hit <= 0) return;
  v.search.foundRecord = hit;
  v.search.foundView = v.bottomLine;
}

void RunSingleSearch(KeyContext& k, ContinueSearch how) {
  BrowserView& v = k.view;
  const ViewMove to = SingleSearch(k.con, v.search.text, v.bottomLine, how, k.delayFactor);
  MoveView(k.con, v, to);
  NoteFind(v, to.value_or(0));
}

void RunMultiSearch(KeyContext& k, ContinueSearch how) {
  BrowserView& v = k.view;
  const ViewMove to = MultiSearch(k.con, v.search, v.bottomLine, how, k.delayFactor);
  const int64_t entry = to ? FoundEntryFirst(k.con, v.search, *to) : 0;
  AfterMultiSearch(k.con, v, to);
  NoteFind(v, entry);
}

void NewSingleSearch(KeyContext& k) {
  RunSingleSearch(k, ContinueSearch::kAsk);
  k.view.search.lastKind = SearchKind::kSingle;
}

void NewMultiSearch(KeyContext& k) {
  RunMultiSearch(k, ContinueSearch::kAsk);
  k.view.search.lastKind = SearchKind::kMulti;
}

void MoreSingleSearch(KeyContext& k) {
  RunSingleSearch(k, ContinueSearch::kContinue);
}

void MoreMultiSearch(KeyContext& k) {
  RunMultiSearch(k, ContinueSearch::kContinue);
}

// N: the previous hit of the search Enter repeats.
void PreviousSingle(KeyContext& k) {
  BrowserView& v = k.view;
  const int64_t from = PreviousFrom(k.con, v.search, v.bottomLine);
  const ViewMove to = PreviousSingleSearch(k.con, v.search.text, v.bottomLine, from, k.delayFactor);
  MoveView(k.con, v, to);
  NoteFind(v, to.value_or(0));
}

void PreviousMulti(KeyContext& k) {
  BrowserView& v = k.view;
  const int64_t from = PreviousFrom(k.con, v.search, v.bottomLine);
  int64_t entry = 0;
  const ViewMove to =
      PreviousMultiSearch(k.con, v.search, v.bottomLine, from, k.delayFactor, entry);
  AfterMultiSearch(k.con, v, to);
  NoteFind(v, entry);
}

// Built on first use: the key codes are strings set up with the program.
std::span<const KeyBinding> KeyTable() {
  static const KeyBinding kTable[] = {
      {key::kDown, 0, {}, Down, AfterKey::kEndCheck},
      {key::kUp, 0, {}, Up, AfterKey::kRedraw},
      {key::kPageDown, 0, {}, PageDown, AfterKey::kEndCheck},
      {key::kPageUp, 0, {}, PageUp, AfterKey::kEndCheck},
      {key::kHome, 0, {}, Home, AfterKey::kRedraw},
      {key::kEnd, 0, {}, End, AfterKey::kRedraw},
      {key::kEsc, 0, {}, Leave, AfterKey::kLeave},
      {key::kF1, 'h', {}, Help, AfterKey::kEndCheck},
      {key::kF10, 0, {}, Append, AfterKey::kEndCheck},
      {key::kF2, 's', {}, NewSingleSearch, AfterKey::kEndCheck},
      {key::kF5, 'm', {}, NewMultiSearch, AfterKey::kEndCheck},
      {key::kEnter, 0, SearchKind::kSingle, MoreSingleSearch, AfterKey::kEndCheck},
      {key::kEnter, 0, SearchKind::kMulti, MoreMultiSearch, AfterKey::kEndCheck},
      {"N", 0, SearchKind::kSingle, PreviousSingle, AfterKey::kEndCheck},
      {"N", 0, SearchKind::kMulti, PreviousMulti, AfterKey::kEndCheck},
      {key::kCtrlL, 0, {}, Repaint, AfterKey::kRedraw},
  };
  return kTable;
}

// The letter counts only for a key of one byte, so a longer key code that merely contains it does
// not match.
bool Matches(const KeyBinding& b, std::string_view key, SearchKind lastSearch) {
  if (b.onlyAfter && *b.onlyAfter != lastSearch) return false;
  if (key == b.code) return true;
  return b.letter != 0 && key.size() == 1 && LowerAscii(key[0]) == b.letter;
}

struct KeyAlias {
  std::string_view key;
  const std::string& standsFor;
};

// What a less user types first; unlike the letters above, these mind their case (g and G).
std::span<const KeyAlias> LessKeys() {
  static const KeyAlias kAliases[] = {
      {"/", key::kF2},   {"n", key::kEnter},    {"q", key::kEsc},
      {"g", key::kHome}, {"G", key::kEnd},      {"j", key::kDown},
      {"k", key::kUp},   {" ", key::kPageDown}, {"b", key::kPageUp},
  };
  return kAliases;
}

}  // namespace

std::string_view StandsFor(std::string_view key) {
  for (const KeyAlias& a : LessKeys())
    if (key == a.key) return a.standsFor;
  return key;
}

// For example, "n" becomes Enter, and lastSearch then decides between the two Enter rows. The row
// returned belongs to the static table.
const KeyBinding* FindKeyBinding(std::string_view key, SearchKind lastSearch) {
  key = StandsFor(key);
  for (const KeyBinding& b : KeyTable())
    if (Matches(b, key, lastSearch)) return &b;
  return nullptr;
}

}  // namespace ravelo
