// Everything the browser keeps from its set-up until Esc.
#pragma once

#include <cstdint>
#include <string>

#include "browser/date_line.h"
#include "search/search_state.h"
#include "search/terms.h"

namespace ravelo {

class WrittenText;

struct BrowserView {
  BrowserView(TermSet& orList, TermSet& andList) : search(orList, andList) {}

  int64_t bottomLine = 0;  // the record on the view's last row
  int64_t lastRecord = 0;  // where End goes
  std::string statusText;
  SearchState search;
  double lastSecond = 0;  // the whole second the clock was last printed at
  DateLineMemo date;
  // The lines as written, in a UTF-8 locale where the record file has them; otherwise null.
  WrittenText* written = nullptr;
};

}  // namespace ravelo
