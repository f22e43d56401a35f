#include "help/help_viewer.h"

#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"
#include "help/help_colors.h"
#include "help/help_lines.h"

namespace ravelo {

namespace {

namespace hc = help_colors;

constexpr int kLeft = 10;
constexpr int kWidth = 54;  // the window is kWidth + 1 columns wide
constexpr int kTop = 3;
constexpr int kHeight = 10;  // text rows; the key line is the row below them
constexpr char kFullBlock = char(219);

const std::string kKeyLine = std::string(" [") + char(24) + "] [" + char(25) +
                             "] [Page Up] [Page Dn] To Read; [F1] When Done.  ";

// Reprints the character a cell already shows, in the colours in force.
void Reprint(Console& con, int row, int col) {
  const char ch = char(con.ReadCellChar(row, col));
  con.PrintText(std::string_view(&ch, 1));
}

// Full blocks over the whole window and a shadow that keeps the characters under it.
void DrawWindow(Console& con) {
  const std::string blocks(size_t(kWidth + 1), kFullBlock);
  for (int i = 0; i <= kHeight; ++i) {
    con.SetColors(hc::kBlockFg);
    con.MoveCursor(kTop + i, kLeft);
    con.PrintText(blocks);
    if (i > 0) {
      con.SetColors(hc::kShadowFg, hc::kShadowBg);
      Reprint(con, kTop + i, kLeft + kWidth + 1);
      Reprint(con, kTop + i, kLeft + kWidth + 2);
    }
  }
  const int shadowRow = kTop + kHeight + 1;
  for (int j = 2; j <= kWidth + 2; ++j) {
    con.MoveCursor(shadowRow, kLeft + j);
    Reprint(con, shadowRow, kLeft + j);
  }
}

// Picks out every "[...]" span of a line shown on row.
void HighlightBrackets(Console& con, int row, const std::string& line) {
  size_t p = 0;
  for (;;) {
    const size_t a = line.find('[', p);
    if (a == std::string::npos) return;
    const size_t b = line.find(']', a + 1);
    if (b == std::string::npos) return;
    p = b + 1;
    con.MoveCursor(row, kLeft + int(a));
    con.SetColors(hc::kBracketFg, hc::kBracketBg);
    con.PrintText(std::string_view(line).substr(a, b - a + 1));
  }
}

void DrawTextRows(Console& con, const std::vector<std::string>& lines, int topLine) {
  for (int k = 1; k <= kHeight; ++k) {
    const int row = kTop + k - 1;
    const std::string& line = lines[size_t(topLine + k - 2)];
    con.MoveCursor(row, kLeft);
    con.PrintLine(line);
    HighlightBrackets(con, row, line);
    con.SetColors(hc::kTextFg, hc::kTextBg);
    con.FlushKeyboard();
  }
}

std::string WaitForKey(Console& con) {
  for (;;) {
    std::string k = con.PollKey();
    if (!k.empty()) return k;
  }
}

}  // namespace

void HelpViewer(Console& con, int background) {
  std::vector<std::string> lines(static_cast<size_t>(CountHelpLines()));
  const int lastTopLine = int(lines.size()) - kHeight + 1;

  con.SetColors(hc::kTextFg, hc::kTextBg);
  DrawWindow(con);
  con.SetColors(hc::kTextFg, hc::kTextBg);
  con.SetColors(hc::kTextFg);

  FillHelpLines(lines);

  con.SetColors(hc::kKeyLineFg);
  con.MoveCursor(kTop + kHeight, kLeft);
  con.PrintText(kKeyLine);

  con.SetColors(hc::kTextFg);
  int helpTopLine = 1;

  for (;;) {
    DrawTextRows(con, lines, helpTopLine);
    const std::string k = WaitForKey(con);
    if (k == key::kF1 || k == key::kEnter) {
      con.FlushKeyboard();
      con.SetColors(hc::kReturnFg, background);
      return;
    }
    if (k == key::kDown) {
      helpTopLine += 1;
    } else if (k == key::kUp) {
      helpTopLine -= 1;
    } else if (k == key::kPageUp) {
      helpTopLine -= kHeight;
    } else if (k == key::kPageDown) {
      helpTopLine += kHeight;
    }
    if (helpTopLine < 1) helpTopLine = 1;
    if (helpTopLine > lastTopLine) helpTopLine = lastTopLine;
  }
}

}  // namespace ravelo
