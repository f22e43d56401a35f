#include "driver/startup.h"

#include <new>
#include <string>

#include "browser/browser.h"
#include "console/console.h"
#include "driver/animations.h"
#include "records/record_file.h"
#include "search/terms.h"
#include "ui/delay.h"
#include "ui/layout.h"
#include "ui/palette.h"

namespace ravelo {

namespace {

int Run(Console& con, const StartOptions& options) {
  // The view, rows 1 to 23, moves by one line on most keys: the terminal scrolls it itself.
  con.SetScrollRegion(ViewRows(con));
  con.ClearScreen();
  con.SetColors(kStartFg);
  const float delayFactor = kMeasureOnFirstPause;
  if (RemoveLeftoversAndOpenRecordFile(con, options.rebuild, options.folder) !=
      ImportResult::kReady) {
    con.CloseFile();
    con.Present();  // the message is what the user is left with
    return kNothingToBrowse;
  }
  if (options.heldCompanions) *options.heldCompanions = HeldCompanionNames(con);
  // The multi-search terms live as long as the program, so that they outlast the browser's
  // dialogs.
  TermSet orTerms, andTerms;
  const bool play = options.animations == Animations::kPlay;
  if (play)
    IntroAnimation(con, delayFactor);
  else
    IntroSkipped(con);
  const BrowseResult browsed = Browser(con, delayFactor, orTerms, andTerms);
  con.SetColors(kCurtainColors.fg, kCurtainColors.bg);
  if (play)
    ClosingCurtain(con, delayFactor);
  else
    CurtainSkipped(con);
  con.CloseFile();
  con.Present();
  return browsed == BrowseResult::kBrowsed ? 0 : kNothingToBrowse;
}

}  // namespace

int RunProgram(Console& con, const StartOptions& options) {
  try {
    return Run(con, options);
  } catch (const std::bad_alloc&) {
    // A failure like any other, with its screen: what wanted the memory is gone with the stack.
    throw ConsoleError(msg::kOutOfMemory, "");
  }
}

void ShowFailure(Console& con, const ConsoleError& error) {
  if (con.CursorCol() != 1) con.LineEnd();
  std::string line = error.Message();
  if (line != msg::kBreak && !error.Where().empty()) line += " in " + error.Where();
  // Blanks to the end of each row, so that the view's text left there does not run on from the
  // message.
  auto printRow = [&](const std::string& text) {
    con.PrintText(text);
    if (con.CursorCol() <= kCols)
      con.PrintText(std::string(size_t(kCols + 1 - con.CursorCol()), ' '));
  };
  printRow(line);
  con.LineEnd();
  const std::string prompt = "Hit any key to return to system";
  printRow(prompt);
  con.MoveCursor(std::nullopt, int(prompt.size()) + 1);
  // Keys typed before the failure must not dismiss the message unseen.
  con.FlushKeyboard();
  try {
    while (con.PollKey().empty()) {
    }
  } catch (const TerminalLost&) {
  }
}

}  // namespace ravelo
