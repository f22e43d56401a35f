#include "help/help_viewer.h"

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "help/help_lines.h"
#include "ui/palette.h"
#include "ui/panel.h"

namespace ravelo {

namespace {

constexpr PanelGeometry kWindow = panels::kHelpWindow;
constexpr int kLeft = kWindow.left;
// The face's rows from its top are the text; its last row, below them, is the key line.
constexpr int kTextRows = kWindow.depth;
constexpr int kKeyLineRow = FaceRow(kWindow, kTextRows);
// A help line fills the face from its left column to its right one.
static_assert(kHelpLineWidth == kWindow.width + 1);
// While it is set up the window is full blocks; each row keeps the background in force.
constexpr PanelFace kBlockFace{char(219), kHelpBlockFg, std::nullopt};

const std::string kKeyLine = std::string(" [") + char(24) + "] [" + char(25) +
                             "] [Page Up] [Page Dn] To Read; [F1] When Done.  ";

// Picks out every "[...]" span of a line shown on row.
void HighlightBrackets(Console& con, int row, const std::string& line) {
  // For "Press [F1] now", a is 6 and b is 9, so four characters are printed again at kLeft + 6. A
  // '[' without a later ']' ends the search.
  size_t p = 0;
  for (;;) {
    const size_t a = line.find('[', p);
    if (a == std::string::npos) return;
    const size_t b = line.find(']', a + 1);
    if (b == std::string::npos) return;
    p = b + 1;
    con.MoveCursor(row, kLeft + int(a));
    con.SetColors(kHelpBracketColors.fg, kHelpBracketColors.bg);
    con.PrintText(std::string_view(line).substr(a, b - a + 1));
  }
}

void DrawTextRows(Console& con, const std::vector<std::string>& lines, int topLine) {
  for (int k = 0; k < kTextRows; ++k) {
    const int row = FaceRow(kWindow, k);
    const std::string& line = lines[size_t(topLine - 1 + k)];
    con.MoveCursor(row, kLeft);
    con.PrintLine(line);
    HighlightBrackets(con, row, line);
    con.SetColors(kHelpTextColors.fg, kHelpTextColors.bg);
    con.FlushKeyboard();
  }
}

std::string WaitForKey(Console& con) {
  for (;;) {
    // An empty string means that no key has come yet.
    std::string k = con.PollKey();
    if (!k.empty()) return k;
  }
}

}  // namespace

void HelpViewer(Console& con, int background) {
  const std::vector<std::string> lines = HelpLines();
  const int lastTopLine = int(lines.size()) - kTextRows + 1;

  con.SetColors(kHelpTextColors.fg, kHelpTextColors.bg);
  DrawPanel(con, kWindow, kBlockFace);
  con.SetColors(kHelpTextColors.fg, kHelpTextColors.bg);

  con.SetColors(kHelpKeyLineFg);
  con.MoveCursor(kKeyLineRow, kLeft);
  con.PrintText(kKeyLine);

  con.SetColors(kHelpTextColors.fg);
  int helpTopLine = 1;

  for (;;) {
    DrawTextRows(con, lines, helpTopLine);
    const std::string k = WaitForKey(con);
    if (k == key::kF1 || k == key::kEnter) {
      con.FlushKeyboard();
      con.SetColors(kHelpReturnFg, background);
      return;
    }
    if (k == key::kDown) {
      helpTopLine += 1;
    } else if (k == key::kUp) {
      helpTopLine -= 1;
    } else if (k == key::kPageUp) {
      helpTopLine -= kTextRows;
    } else if (k == key::kPageDown) {
      helpTopLine += kTextRows;
    }
    if (helpTopLine < 1) helpTopLine = 1;
    if (helpTopLine > lastTopLine) helpTopLine = lastTopLine;
  }
}

}  // namespace ravelo
