#include "browser/browser.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "browser/colors.h"
#include "browser/key_loop.h"
#include "browser/render.h"
#include "browser/status_rows.h"
#include "driver/timing.h"

namespace ravelo {

namespace {

constexpr int kFile = 1;
constexpr int kRecordLength = 80;
constexpr int32_t kFirstBottom = 23;
constexpr int64_t kSmallestFile = 5000;  // a record file this long or shorter is refused
// Keeps BottomLine, a page beyond it and the rows past the end inside 32 bits on any file.
constexpr int64_t kMaxLastRecord = std::numeric_limits<int32_t>::max() - 2 * 23;

void NoRecordFileScreen(Console& con) {
  static constexpr std::string_view kMaker[] = {
      "The maintainers of ravelo",
      "The ravelo project",
      "Staff directory tools",
      "Free software, published with its source",
      "See the project's README for contact details",
      "Available worldwide",
  };
  con.SetColors(NoFileTitleFg);
  con.PrintLine("RAVELO-D.RND FILE NOT FOUND");
  con.CloseFile();
  con.SetColors(NoFileTextFg);
  con.PrintLine("");
  con.PrintLine("FULL PROGRAM MAY BE AVAILABLE FROM:");
  con.PrintLine("");
  for (std::string_view line : kMaker) con.PrintLine(line);
  con.PrintLine("");
  con.AskLine("HIT ENTER TO RETURN");
}

// Records 1 to 23 without search highlights, keeping the type-ahead.
void FirstView(Console& con, BrowserView& v) {
  con.SetColors(ViewColors.fg, ViewColors.bg);
  con.MoveCursor(1, 1);
  while (v.bottomLine != kFirstBottom) {
    ++v.bottomLine;
    con.ReadRecord(kFile, v.bottomLine);
    DrawRecord(con, con.RecordBuffer(kFile));
  }
}

}  // namespace

void Browser(Console& con, float delayFactor, TermList& orTerms, TermList& andTerms) {
  BrowserView v(orTerms, andTerms);
  IntroAnimation(con, delayFactor);
  v.statusText = BuildStatusText(con);
  v.searchText = "@#$";
  con.CloseFile();
  con.OpenRecordFile("ravelo-d.rnd", kFile, kRecordLength);
  const int64_t length = con.FileLength(kFile);
  if (length <= kSmallestFile) {
    NoRecordFileScreen(con);
    return;
  }
  v.bottomLine = kFirstBottom;
  StatusRows(con, v.bottomLine, v.statusText);
  v.bottomLine = 0;
  v.lastRecord = int32_t(std::min(length / kRecordLength, kMaxLastRecord));
  FirstView(con, v);
  while (DispatchKey(con, v, WaitForKey(con, v), delayFactor)) {
  }
}

}  // namespace ravelo
