#include "browser/browser.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "browser/key_loop.h"
#include "browser/render.h"
#include "browser/status_rows.h"
#include "charset/ascii.h"
#include "console/console.h"
#include "ui/layout.h"
#include "ui/palette.h"

namespace ravelo {

namespace {

constexpr int64_t kSmallestFile = 5000;  // a record file this long or shorter is refused

void NoRecordFileScreen(Console& con) {
  static constexpr std::string_view kMaker[] = {
      "The maintainers of ravelo",
      "The ravelo project",
      "Staff directory tools",
      "Free software, published with its source",
      "See the project's README for contact details",
      "Available worldwide",
  };
  con.SetColors(kNoFileTitleFg);
  con.PrintLine(std::string(kRecordFileName) + " FILE NOT FOUND");
  con.CloseFile();
  con.SetColors(kNoFileTextFg);
  con.PrintLine("");
  con.PrintLine("FULL PROGRAM MAY BE AVAILABLE FROM:");
  con.PrintLine("");
  for (std::string_view line : kMaker) con.PrintLine(line);
  con.PrintLine("");
  con.AskLine("HIT ENTER TO RETURN");
}

// Records 1 to 23 without search highlights, keeping the type-ahead.
void FirstView(Console& con, BrowserView& v) {
  con.SetColors(kViewColors.fg, kViewColors.bg);
  con.MoveCursor(1, 1);
  while (v.bottomLine != kFirstBottomLine) {
    ++v.bottomLine;
    con.ReadRecord(kRecordFile, v.bottomLine);
    DrawRecord(con, con.RecordBuffer(kRecordFile));
  }
}

}  // namespace

void Browser(Console& con, float delayFactor, TermList& orTerms, TermList& andTerms) {
  BrowserView v(orTerms, andTerms);
  v.statusText = BuildStatusText(con);
  v.search.text = kNoSearchText;
  con.CloseFile();
  // Opened by its name in lower case: file names match without regard to case, so this is the
  // file the start-up opened.
  con.OpenRecordFile(LowerAscii(kRecordFileName), kRecordFile, kRecordLength);
  const int64_t length = con.FileLength(kRecordFile);
  if (length <= kSmallestFile) {
    NoRecordFileScreen(con);
    return;
  }
  v.bottomLine = kFirstBottomLine;
  StatusRows(con, v.bottomLine, v.statusText);
  v.bottomLine = 0;
  v.lastRecord = length / kRecordLength;
  FirstView(con, v);
  while (DispatchKey(con, v, WaitForKeyWithClock(con, v), delayFactor)) {
  }
}

}  // namespace ravelo
