// The view that takes every row of the window (--fill): rows 1 to H - 2 the records, H - 1 the
// menu and counter, H the clock, status text and date; pages of H - 2 records; a resize keeps the
// record on the bottom row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/browser.h"
#include "console/keys.h"
#include "driver/animations.h"
#include "support/screen_helpers.h"

namespace ravelo {
namespace {

using test::RowText;

std::string Lines(int n) {
  std::string bytes;
  for (int i = 1; i <= n; ++i) {
    std::string r = "line " + std::to_string(i);
    r.resize(80, ' ');
    bytes += r;
  }
  return bytes;
}

// A window whose rows change when the script says "rows=N" (a poll without a key).
struct ResizingBackend : HeadlessBackend {
  std::string PollKey() override {
    std::string k = HeadlessBackend::PollKey();
    if (k.starts_with("rows=")) {
      fillRows = std::stoi(k.substr(5));
      return "";
    }
    return k;
  }
};

struct FilledBrowser {
  test::TempDir dir;
  ResizingBackend keys;
  Console con{keys, dir.path()};
  TermSet orTerms, andTerms;

  void Run(int windowRows, int lines, std::initializer_list<std::string> script) {
    dir.Write("RAVELO-D.RND", Lines(lines));
    keys.fillRows = windowRows;
    keys.Keys(script);
    IntroAnimation(con, 0.001f);
    Browser(con, 0.001f, orTerms, andTerms);
  }
  long Counter() { return std::stol(RowText(con, con.Rows() - 1, 1, 8)); }
  std::string Row(int row) { return RowText(con, row, 1, 9); }
};

TEST(Fill, TheViewTakesEveryRowButTheLastTwo) {
  const struct {
    int window, rows;
  } cases[] = {{50, 50}, {24, 25}, {25, 25}, {26, 26}, {0, 25}, {600, kMaxRows}};
  for (const auto& c : cases) {
    SCOPED_TRACE("window of " + std::to_string(c.window) + " rows");
    FilledBrowser t;
    t.Run(c.window, 1000, {"", key::kEsc});
    ASSERT_EQ(t.con.Rows(), c.rows);
    const int view = c.rows - 2;
    EXPECT_EQ(t.Row(1), "line 1   ");
    EXPECT_EQ(t.Row(view), ("line " + std::to_string(view) + "    ").substr(0, 9));
    EXPECT_EQ(t.Counter(), view);
    EXPECT_EQ(RowText(t.con, view + 1, 10, 15), " [F1] ");
    EXPECT_EQ(RowText(t.con, c.rows, 1, 8), "10:00:00");
    EXPECT_EQ(RowText(t.con, c.rows, 11, 16), "ravelo");
    // A one-line move scrolls the whole view (the start-up sets it for the screen of 25).
    if (c.rows != 25) {
      EXPECT_EQ(t.keys.scrollRegion, view);
    }
  }
}

TEST(Fill, KeysMoveByTheRowsShown) {
  using namespace key;
  const struct {
    std::vector<std::string> keys;
    long bottom;
  } cases[] = {
      {{kPageDown}, 96},
      {{kPageDown, kPageDown, kPageDown}, 192},
      {{kPageDown, kPageDown, kPageDown, kPageDown}, 193},  // fewer than a page follow: one line
      {{kPageDown, kPageUp}, 48},
      {{kPageDown, kDown, kPageUp}, 49},
      {{kEnd}, 200},
      {{kEnd, kPageUp}, 152},
      {{kEnd, kDown, kDown}, 201},
      {{kEnd, kHome}, 48},
      {{kUp, kPageUp}, 48},
  };
  for (const auto& c : cases) {
    FilledBrowser t;
    t.dir.Write("RAVELO-D.RND", Lines(200));
    t.keys.fillRows = 50;
    for (const std::string& k : c.keys) t.keys.Keys({k});
    t.keys.Keys({kEsc});
    IntroAnimation(t.con, 0.001f);
    Browser(t.con, 0.001f, t.orTerms, t.andTerms);
    std::string line;
    for (const std::string& k : c.keys) line += " " + std::to_string(int(k.back()));
    EXPECT_EQ(t.Counter(), c.bottom) << "keys" << line;
    if (c.bottom <= 200) {
      EXPECT_EQ(t.Row(48), ("line " + std::to_string(c.bottom) + "    ").substr(0, 9));
      EXPECT_EQ(t.Row(1), ("line " + std::to_string(c.bottom - 47) + "    ").substr(0, 9));
    }
  }
}

TEST(Fill, AWindowTallerThanTheFileStaysOnItsFirstPage) {
  FilledBrowser t;
  t.Run(300, 100, {key::kEnd, key::kPageDown, key::kDown, key::kEsc});
  EXPECT_EQ(t.Counter(), 298);
  EXPECT_EQ(t.Row(100), "line 100 ");
  EXPECT_EQ(t.Row(101), std::string(9, ' '));  // past the end: empty records
}

TEST(Fill, AResizeKeepsTheBottomRecordAndDrawsEverythingAgain) {
  FilledBrowser t;
  t.Run(50, 1000, {key::kPageDown, "rows=30", "", "rows=60", "", "rows=24", "", key::kEsc});
  // Last at 24 rows: the screen of 25, its bottom record as it was.
  ASSERT_EQ(t.con.Rows(), 25);
  EXPECT_EQ(t.Counter(), 96);
  EXPECT_EQ(t.Row(23), "line 96  ");
  EXPECT_EQ(t.Row(1), "line 74  ");
  EXPECT_EQ(RowText(t.con, 24, 10, 15), " [F1] ");
  EXPECT_EQ(RowText(t.con, 25, 11, 16), "ravelo");

  FilledBrowser grown;
  grown.Run(50, 1000, {"rows=100", "", key::kEsc});
  ASSERT_EQ(grown.con.Rows(), 100);
  // At the top of the file the view stays on its first page.
  EXPECT_EQ(grown.Counter(), 98);
  EXPECT_EQ(grown.Row(1), "line 1   ");
  EXPECT_EQ(grown.Row(98), "line 98  ");
  EXPECT_EQ(RowText(grown.con, 99, 10, 15), " [F1] ");
  EXPECT_EQ(RowText(grown.con, 100, 11, 16), "ravelo");
}

// Over every row, in as many steps as on the screen of 25.
TEST(Fill, TheCurtainClosesOverEveryRowInItsThirteenSteps) {
  int steps[2] = {};
  const int windows[2] = {0, kMaxRows};
  for (int k = 0; k < 2; ++k) {
    FilledBrowser t;
    t.Run(windows[k], 1000, {key::kEsc});
    const int before = t.keys.presents;
    ClosingCurtain(t.con, 0.001f);
    steps[k] = t.keys.presents - before;
    for (int row = 1; row <= t.con.Rows(); ++row)
      ASSERT_EQ(RowText(t.con, row), std::string(80, ' ')) << row;
  }
  EXPECT_EQ(steps[1], steps[0]);
  EXPECT_GE(steps[0], 13);
}

}  // namespace
}  // namespace ravelo
