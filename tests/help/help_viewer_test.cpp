#include "help/help_viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "help/help_lines.h"
#include "support/screen_helpers.h"

namespace ravelo {
namespace {

using test::Bg;
using test::Fg;
using test::RowText;

const std::string kKeyLine = std::string(" [") + char(24) + "] [" + char(25) +
                             "] [Page Up] [Page Dn] To Read; [F1] When Done.  ";

struct HelpFixture : test::HeadlessConsole {
  HelpFixture() {
    // A view to draw over: a letter per row, in the view colours.
    con.SetColors(15, 1);
    for (int row = 1; row <= 23; ++row) {
      con.MoveCursor(row, 1);
      con.PrintText(std::string(80, char('A' + row)));
    }
  }
  void Open(std::initializer_list<std::string> script, int background = 1) {
    keys.Keys(script);
    HelpViewer(con, background);
  }
  // Rows 3 to 12 show help lines top to top + 9.
  void ExpectWindowAt(int top) {
    for (int k = 0; k < 10; ++k) {
      EXPECT_EQ(RowText(con, 3 + k, 10, 64), lines[size_t(top + k - 1)])
          << "row " << 3 + k << " for top line " << top;
    }
  }
  std::vector<std::string> lines = HelpLines();
};

std::vector<std::string> Repeat(const std::string& k, int times) {
  return std::vector<std::string>(size_t(times), k);
}

TEST(HelpViewer, ScrollingKeysStopAtTheLimits) {
  using namespace key;
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    int top;
  };
  // The last top line shows the last help line on the last text row.
  const int last = int(HelpLines().size()) - 9;
  const int pagesToLast = (last - 1 + 9) / 10;
  std::vector<std::string> toTop5 = Repeat(kDown, 4);
  // Seven lines before the last top line: a Page Down stops at the last, not past it.
  std::vector<std::string> nearLast = Repeat(kPageDown, (last - 8) / 10);
  for (const auto& k : Repeat(kDown, (last - 8) % 10)) nearLast.push_back(k);
  auto then = [](std::vector<std::string> v, std::initializer_list<std::string> more) {
    v.insert(v.end(), more);
    return v;
  };
  const Case cases[] = {
      {"opening", {}, 1},
      {"Up at line 1", {kUp}, 1},
      {"Page Up from 5", then(toTop5, {kPageUp}), 1},
      {"Down then Up", {kDown, kDown, kUp}, 2},
      {"Page Down from 1", {kPageDown}, 11},
      {"Page Down from 7 before the last", then(nearLast, {kPageDown}), last},
      {"Down at the last", then(Repeat(kPageDown, pagesToLast), {kDown}), last},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HelpFixture f;
    for (const auto& k : c.keys) f.keys.Keys({k});
    f.Open({kF1});
    f.ExpectWindowAt(c.top);
  }
}

TEST(HelpViewer, LastPositionShowsTheLastLine) {
  HelpFixture f;
  for (const auto& k : Repeat(key::kPageDown, int(f.lines.size()) / 10 + 1)) f.keys.Keys({k});
  f.Open({key::kEnter});
  EXPECT_EQ(RowText(f.con, 12, 10, 64), f.lines.back());
}

// Bracketed spans in 0 on 2, everything else of the row in 0 on 7.
void ExpectSpans(const Console& con, int row, std::vector<std::pair<int, int>> spans) {
  for (int pos = 1; pos <= 55; ++pos) {
    bool inside = false;
    for (auto [a, b] : spans) inside = inside || (pos >= a && pos <= b);
    const int col = 9 + pos;
    EXPECT_EQ(Fg(con, row, col), 0) << "row " << row << " position " << pos;
    EXPECT_EQ(Bg(con, row, col), inside ? 2 : 7) << "row " << row << " position " << pos;
  }
}

TEST(HelpViewer, HighlightsBracketedSpans) {
  HelpFixture f;
  f.Open({key::kF1});
  EXPECT_EQ(RowText(f.con, 6, 13, 19), std::string("[\x18] [\x19]"));
  ExpectSpans(f.con, 6, {{4, 6}, {8, 10}});  // line 4: the two arrows
  ExpectSpans(f.con, 3, {});                 // line 1: none

  HelpFixture g;  // the "+" between [Alt] and [Tab] stays plain
  int line = 0;
  while (g.lines[size_t(line)].find("[Alt]+[Tab]") == std::string::npos) ++line;
  for (const auto& k : Repeat(key::kPageDown, line / 10)) g.keys.Keys({k});
  g.Open({key::kF1});
  const int row = 3 + line % 10;
  ASSERT_EQ(RowText(g.con, row, 16, 26), "[Alt]+[Tab]");
  ExpectSpans(g.con, row, {{7, 11}, {13, 17}});
}

TEST(HelpViewer, DrawsKeyLineAndShadowAndLeavesThemOnReturn) {
  HelpFixture f;
  f.Open({key::kF1}, 3);
  EXPECT_EQ(RowText(f.con, 13, 10, 64), kKeyLine);
  for (int col = 10; col <= 64; ++col) {
    EXPECT_EQ(f.con.ReadCellAttribute(13, col), MakeAttribute(14, 7)) << "column " << col;
  }
  // Right shadow of rows 4 to 13 and the row below, shifted two columns: old characters, 7 on 0.
  for (int row = 4; row <= 13; ++row) {
    for (int col : {65, 66}) {
      EXPECT_EQ(f.con.ReadCellChar(row, col), 'A' + row);
      EXPECT_EQ(f.con.ReadCellAttribute(row, col), MakeAttribute(7, 0));
    }
  }
  for (int col = 12; col <= 66; ++col) {
    EXPECT_EQ(f.con.ReadCellChar(14, col), 'A' + 14);
    EXPECT_EQ(f.con.ReadCellAttribute(14, col), MakeAttribute(7, 0)) << "column " << col;
  }
  // The corners next to the window keep the view's colours.
  for (auto [row, col] : {std::pair{3, 65}, {3, 66}, {14, 10}, {14, 11}, {14, 67}, {2, 10}}) {
    EXPECT_EQ(f.con.ReadCellAttribute(row, col), MakeAttribute(15, 1)) << row << "," << col;
  }
  EXPECT_EQ(f.con.Foreground(), 15);
  EXPECT_EQ(f.con.Background(), 3);
}

TEST(HelpViewer, OtherKeysOnlyRedrawAndIdlePollsDoNothing) {
  using namespace key;
  HelpFixture f;
  // Eight drawings: the first, then one per key that does not close; none for the empty polls.
  f.Open({kDown, "", kEsc, kHome, kEnd, "h", kF2, "", kF10, kF1});
  f.ExpectWindowAt(2);
  EXPECT_EQ(f.keys.flushes, 8 * 10 + 1);
}

TEST(HelpViewer, EnterClosesAndEveryOpeningStartsAtLineOne) {
  HelpFixture f;
  f.Open({key::kPageDown, key::kPageDown, key::kEnter});
  f.ExpectWindowAt(21);
  EXPECT_TRUE(f.keys.script.empty());
  f.Open({key::kF1});
  f.ExpectWindowAt(1);
}

TEST(HelpViewer, TypeAheadIsDropped) {
  HelpFixture f;
  // Waiting before the rows are drawn: an Enter that would close at once if it survived.
  f.keys.TypeAhead(key::kEnter);
  f.Open({key::kDown, key::kF1});
  f.ExpectWindowAt(2);
  EXPECT_TRUE(f.keys.typeAhead.empty());
}

}  // namespace
}  // namespace ravelo
