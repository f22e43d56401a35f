#include "browser/browser.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "browser/key_loop.h"
#include "browser/render.h"
#include "browser/status_rows.h"
#include "charset/ascii.h"
#include "console/console.h"
#include "records/written_text.h"
#include "ui/layout.h"
#include "ui/palette.h"

namespace ravelo {

namespace {

// A record file without one whole record: there is nothing to show, and the screen says why
// and what to do about it.
void EmptyDirectoryScreen(Console& con) {
  static constexpr std::string_view kWhy[] = {
      "RAVELO-D.RND holds no whole record (80 bytes): there is no line to show.",
      "",
      "Put the directory into RAVELO-D.TXT, one line per person's detail, each",
      "entry starting with a line that holds NAME:, and build the record file",
      "afresh with: ravelo --rebuild",
  };
  con.SetColors(kNoFileTitleFg);
  con.PrintLine("THE DIRECTORY IS EMPTY");
  con.CloseFile();
  con.SetColors(kNoFileTextFg);
  con.PrintLine("");
  for (std::string_view line : kWhy) con.PrintLine(line);
  con.PrintLine("");
  con.AskLine("HIT ENTER TO RETURN");
}

// Records 1 to 23 without search highlights, keeping the type-ahead.
void FirstView(Console& con, BrowserView& v) {
  con.SetColors(kViewColors.fg, kViewColors.bg);
  con.MoveCursor(1, 1);
  while (v.bottomLine != FirstBottomLine(con)) {
    ++v.bottomLine;
    con.ReadRecord(kRecordFile, v.bottomLine);
    DrawRecord(con, con.RecordBuffer(kRecordFile), WrittenLine(v.written, v.bottomLine));
  }
}

}  // namespace

BrowseResult Browser(Console& con, float delayFactor, TermSet& orTerms, TermSet& andTerms) {
  BrowserView v(orTerms, andTerms);
  v.statusText = BuildStatusText(con);
  // The start-up hands over the record file it found or built, open as file 1: that very file is
  // browsed, not its name opened again, which another program could have taken meanwhile (and
  // which an import into a read-only folder never gets). Without one, the name is opened, in
  // lower case: names match without regard to case.
  if (!con.IsOpen(kRecordFile))
    con.OpenRecordFile(LowerAscii(kRecordFileName), kRecordFile, kRecordLength);
  const int64_t length = con.FileLength(kRecordFile);
  if (length < kRecordLength) {
    EmptyDirectoryScreen(con);
    return BrowseResult::kEmpty;
  }
  // The screen shows the lines as written where the terminal's locale can show them.
  WrittenText written(con);
  if (con.TextFilesInUtf8() && written.Open() == WrittenState::kUsable) v.written = &written;
  // With --fill the view takes the window's rows from here on; the intro played on 25.
  FitScreen(con);
  v.bottomLine = FirstBottomLine(con);
  StatusRows(con, v.bottomLine, v.statusText);
  v.bottomLine = 0;
  v.lastRecord = length / kRecordLength;
  FirstView(con, v);
  while (DispatchKey(con, v, WaitForKeyWithClock(con, v), delayFactor)) {
  }
  return BrowseResult::kBrowsed;
}

}  // namespace ravelo
