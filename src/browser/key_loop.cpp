#include "browser/key_loop.h"

#include <algorithm>
#include <span>

#include "browser/render.h"
#include "browser/status_rows.h"
#include "console/keys.h"
#include "help/help_viewer.h"
#include "output/append_block.h"
#include "search/multi_search.h"
#include "search/single_search.h"
#include "ui/layout.h"
#include "ui/palette.h"

namespace ravelo {

namespace {

constexpr int32_t kPage = kViewRows;

Highlights HighlightsOf(const BrowserView& v) {
  auto used = [](const TermList& t, int count) {
    return std::span<const std::string>(t).subspan(1, size_t(std::clamp(count, 0, 50)));
  };
  return {v.searchText, used(v.orTerms, v.orCount), used(v.andTerms, v.andCount)};
}

void RaiseToFirstPage(BrowserView& v) {
  v.bottomLine = std::max(v.bottomLine, kFirstBottomLine);
}

// The last read went past the end of the file: step back onto the file.
void EndCheck(Console& con, BrowserView& v) {
  if (!con.AtEndOfFile(kRecordFile)) return;
  --v.bottomLine;
  con.ReadRecord(kRecordFile, v.bottomLine);
}

bool IsLetter(std::string_view key, char lower) {
  return key.size() == 1 && (key[0] == lower || key[0] == lower - 32);
}

void AfterMultiSearch(Console& con, BrowserView& v) {
  RaiseToFirstPage(v);
  StatusRows(con, v.bottomLine, v.statusText);
  con.SetColors(ViewColors.fg, ViewColors.bg);
}

}  // namespace

std::string WaitForKey(Console& con, BrowserView& v) {
  std::string key;
  do {
    key = con.PollKey();
    IdlePoll(con, v.lastSecond);
  } while (key.empty());
  return key;
}

bool DispatchKey(Console& con, BrowserView& v, std::string_view key, float delayFactor) {
  bool endCheck = true;
  if (key == key::kDown) {
    ++v.bottomLine;
  } else if (key == key::kUp) {
    v.bottomLine = std::max(v.bottomLine - 1, kFirstBottomLine);
    endCheck = false;
  } else if (key == key::kPageDown) {
    v.bottomLine += kPage;
    con.ReadRecord(kRecordFile, v.bottomLine);
    if (con.AtEndOfFile(kRecordFile)) {
      v.bottomLine -= kPage - 1;
      con.ReadRecord(kRecordFile, v.bottomLine);
    }
  } else if (key == key::kPageUp) {
    v.bottomLine = std::max(v.bottomLine - kPage, kFirstBottomLine);
  } else if (key == key::kHome) {
    v.bottomLine = kFirstBottomLine;
    endCheck = false;
  } else if (key == key::kEnd) {
    v.bottomLine = v.lastRecord;
    endCheck = false;
  } else if (key == key::kEsc) {
    con.CloseFile(kRecordFile);
    return false;
  } else if (key == key::kF1 || IsLetter(key, 'h')) {
    HelpViewer(con, ViewColors.bg);
  } else if (key == key::kF10) {
    AppendBlock(con, v.bottomLine, delayFactor);
  } else if (key == key::kF2 || IsLetter(key, 's')) {
    SingleSearch(con, kRecordFile, v.searchText, v.bottomLine, 0, v.foundAt, delayFactor);
    v.lastSearchKind = SearchKind::kSingle;
    RaiseToFirstPage(v);
  } else if (key == key::kF5 || IsLetter(key, 'm')) {
    MultiSearch(con, kRecordFile, v.bottomLine, 0, v.foundAt, delayFactor, v.orTerms, v.andTerms,
                v.searchMode, v.orCount, v.andCount);
    AfterMultiSearch(con, v);
    v.lastSearchKind = SearchKind::kMulti;
  } else if (key == key::kEnter && v.lastSearchKind == SearchKind::kSingle) {
    SingleSearch(con, kRecordFile, v.searchText, v.bottomLine, 1, v.foundAt, delayFactor);
    RaiseToFirstPage(v);
  } else if (key == key::kEnter && v.lastSearchKind == SearchKind::kMulti) {
    MultiSearch(con, kRecordFile, v.bottomLine, 1, v.foundAt, delayFactor, v.orTerms, v.andTerms,
                v.searchMode, v.orCount, v.andCount);
    AfterMultiSearch(con, v);
  }
  if (endCheck) EndCheck(con, v);
  RedrawView(con, v.bottomLine, HighlightsOf(v));
  return true;
}

}  // namespace ravelo
