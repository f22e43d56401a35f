// The browser's state and what one key does to it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "search/terms.h"
#include "ui/layout.h"

namespace ravelo {

enum class SearchKind { kNone, kSingle, kMulti };

// Everything the browser keeps from its set-up until Esc.
struct BrowserView {
  BrowserView(TermList& orList, TermList& andList) : orTerms(orList), andTerms(andList) {}

  int32_t bottomLine = 0;
  int32_t lastRecord = 0;
  std::string statusText;
  std::string searchText{kNoSearchText};
  TermList& orTerms;
  TermList& andTerms;
  int orCount = 0, andCount = 0, searchMode = 0;
  SearchKind lastSearchKind = SearchKind::kNone;
  int foundAt = 0;  // handed to the searches, never read
  double lastSecond = 0;
};

// Polls until a key comes, running IdlePoll after every poll, that one included.
std::string WaitForKey(Console& con, BrowserView& v);

// Runs the key's action, the end check and the redraw; false for Esc, after closing file 1.
bool DispatchKey(Console& con, BrowserView& v, std::string_view key, float delayFactor);

}  // namespace ravelo
