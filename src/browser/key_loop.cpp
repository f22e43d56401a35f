#include "browser/key_loop.h"

#include "browser/filter_keys.h"
#include "browser/key_table.h"
#include "browser/render.h"
#include "browser/status_rows.h"
#include "console/console.h"
#include "records/key_query.h"
#include "ui/layout.h"
#include "ui/palette.h"

namespace ravelo {

namespace {

Highlights HighlightsOf(const SearchState& s) {
  const std::string& typed = s.text.Written();
  // Asked at every redraw for a text that changes only with a new search.
  static thread_local std::string lastTyped;
  static thread_local bool lastAsWritten = MakeKeyQuery(lastTyped).asWritten;
  if (typed != lastTyped) {
    lastTyped = typed;
    lastAsWritten = MakeKeyQuery(typed).asWritten;
  }
  return {s.text.Compared(), s.orTerms.Used(), s.andTerms.Used(), typed, lastAsWritten};
}

// The last read went past the end of the file: step back onto the file, but never above the
// first page, which a file cut short by another program may not fill.
void EndCheck(Console& con, BrowserView& v) {
  if (!con.AtEndOfFile(kRecordFile) || v.bottomLine <= FirstBottomLine(con)) return;
  --v.bottomLine;
  con.ReadRecord(kRecordFile, v.bottomLine);
}

// The whole screen for its present rows: the view, the menu and counter, the status text; the
// clock and the date follow at once from IdlePoll.
void Redraw(Console& con, BrowserView& v) {
  if (v.filter)
    RedrawFiltered(con, *v.filter, v.filterBottom, v.bottomLine, HighlightsOf(v.search), v.written);
  else
    RedrawView(con, v.bottomLine, HighlightsOf(v.search), v.written);
}

void DrawWholeScreen(Console& con, BrowserView& v) {
  v.bottomLine = std::max(v.bottomLine, FirstBottomLine(con));
  if (v.filter) v.filterBottom = std::max(v.filterBottom, FirstBottomLine(con));
  StatusRows(con, v.bottomLine, v.statusText, v.statusAsWritten);
  Redraw(con, v);
  v.lastSecond = -1;
}

}  // namespace

bool FitScreen(Console& con) {
  // Blank in the view's colours, as the intro leaves it; the colours in force stay otherwise.
  const int fg = con.Foreground(), bg = con.Background();
  con.SetColors(kViewColors.fg, kViewColors.bg);
  if (!con.FitRows()) {
    con.SetColors(fg, bg);
    return false;
  }
  con.SetScrollRegion(ViewRows(con));
  return true;
}

std::string WaitForKeyWithClock(Console& con, BrowserView& v) {
  std::string key;
  do {
    key = con.PollKey();
    if (FitScreen(con)) DrawWholeScreen(con, v);
    IdlePoll(con, v.lastSecond, v.date);
  } while (key.empty());
  return key;
}

bool DispatchKey(Console& con, BrowserView& v, std::string_view key, float delayFactor) {
  AfterKey then = AfterKey::kEndCheck;
  const KeyBinding* b = key == FilterKey().code ? &FilterKey() : nullptr;
  if (!b && v.filter) b = FindFilterBinding(key, v.search.lastKind);
  if (!b) b = FindKeyBinding(key, v.search.lastKind);
  if (b) {
    KeyContext context{con, v, delayFactor};
    b->action(context);
    then = b->then;
  }
  if (then == AfterKey::kLeave) return false;
  if (then == AfterKey::kEndCheck && !v.filter) EndCheck(con, v);
  Redraw(con, v);
  return true;
}

}  // namespace ravelo
