// Everything the browser keeps from its set-up until Esc.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "browser/date_line.h"
#include "search/filtered_view.h"
#include "search/search_state.h"
#include "search/terms.h"

namespace ravelo {

class WrittenText;

struct BrowserView {
  BrowserView(TermSet& orList, TermSet& andList) : search(orList, andList) {}

  int64_t bottomLine = 0;  // the record on the view's last row
  int64_t lastRecord = 0;  // where End goes
  std::string statusText;
  bool statusAsWritten = false;  // statusText is UTF-8 as written (a filtered view's texts)
  SearchState search;
  double lastSecond = 0;  // the whole second the clock was last printed at
  DateLineMemo date;
  // The lines as written, in a UTF-8 locale where the record file has them; otherwise null.
  WrittenText* written = nullptr;
  // While only some entries are shown (&): the view, the row on its bottom (bottomLine then is the
  // record that row shows), and the status text of the whole directory.
  std::optional<FilteredView> filter;
  int64_t filterBottom = 0;
  std::string wholeStatus;
};

}  // namespace ravelo
