#include "browser/filter_keys.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "browser/key_loop.h"
#include "browser/render.h"
#include "console/keys.h"
#include "support/screen_helpers.h"

namespace ravelo {
namespace {

using test::RowText;

// 20 entries of 10 lines, "NAME: P<n>" on records 1, 11, 21 ...; "hydrology" in the entries of
// 31, 71 and 151, "professor" in those of 71 and 151; "room" on records 5, 120 and 157.
std::string Directory() {
  std::string bytes;
  for (int n = 1; n <= 200; ++n) {
    std::string r = (n % 10 == 1 ? "NAME: P" : "line ") + std::to_string(n);
    if (n == 33 || n == 72 || n == 155) r += " hydrology";
    if (n == 78 || n == 152) r += " professor";
    if (n == 5 || n == 120 || n == 157) r += " room";
    r.resize(80, ' ');
    bytes += r;
  }
  return bytes;
}

struct FilterKeysTest : ::testing::Test {
  test::HeadlessConsole h;
  Console& con = h.con;
  TermSet orTerms, andTerms;
  BrowserView v{orTerms, andTerms};

  FilterKeysTest() {
    h.dir.Write("RAVELO-D.RND", Directory());
    con.OpenRecordFile("RAVELO-D.RND", kRecordFile, kRecordLength);
    v.lastRecord = 200;
    v.bottomLine = 100;
    v.statusText = std::string(37, 's');
    RedrawView(con, v.bottomLine, {});
  }
  void Press(const std::string& key, std::initializer_list<std::string> dialog = {}) {
    h.keys.Keys(dialog);
    ASSERT_TRUE(DispatchKey(con, v, key, 0.001f));
    EXPECT_TRUE(h.keys.script.empty());
  }
  long Counter() { return std::stol(RowText(con, 24, 1, 8)); }
};

TEST_F(FilterKeysTest, ShowsOnlyTheEntriesHeldAndMovesWithinThem) {
  Press("&", {"h", "y", "d", "r", "o", key::kEnter});
  ASSERT_TRUE(v.filter);
  EXPECT_EQ(RowText(con, 25, 10, 46), "3 entries holding hydro              ");
  // Rows: records 31-40, 71-80, 151-160; the first page ends on the third entry's third record.
  EXPECT_EQ(RowText(con, 1, 1, 9), "NAME: P31");
  EXPECT_EQ(RowText(con, 11, 1, 9), "NAME: P71");
  EXPECT_EQ(Counter(), 153);
  struct Step {
    std::string key;
    long counter;
  } steps[] = {
      {key::kDown, 154},     {key::kEnd, 160}, {key::kDown, 160},   {key::kHome, 153},
      {key::kPageDown, 160}, {key::kUp, 159},  {key::kPageUp, 153}, {"G", 160},
  };
  for (const Step& s : steps) {
    Press(s.key);
    EXPECT_EQ(Counter(), s.counter) << "after " << s.key.back();
    EXPECT_EQ(v.bottomLine, s.counter);
  }
  EXPECT_EQ(RowText(con, 23, 1, 8), "line 160");
}

TEST_F(FilterKeysTest, NarrowsAndLeavesWithTheBottomRecordAtTheBottom) {
  Press("&", {"h", "y", "d", "r", "o", key::kEnter});
  Press(key::kEnd);
  Press(key::kUp);
  Press(key::kEsc);  // back to the whole directory, record 159 still at the bottom
  EXPECT_FALSE(v.filter);
  EXPECT_EQ(v.bottomLine, 159);
  EXPECT_EQ(RowText(con, 23, 1, 8), "line 159");
  EXPECT_EQ(RowText(con, 1, 1, 8), "line 137");
  EXPECT_EQ(RowText(con, 25, 10, 46), std::string(37, 's'));

  Press("&", {"h", "y", "d", "r", "o", key::kEnter});
  Press("&", {"p", "r", "o", "f", key::kEnter});
  ASSERT_TRUE(v.filter);
  EXPECT_EQ(v.filter->Entries(), 2);
  EXPECT_EQ(RowText(con, 25, 10, 46), "2 entries holding hydro & prof       ");
  // Twenty rows: the first page, its last three rows empty, the counter on the last record.
  EXPECT_EQ(RowText(con, 1, 1, 9), "NAME: P71");
  EXPECT_EQ(RowText(con, 20, 1, 8), "line 160");
  EXPECT_EQ(RowText(con, 21, 1, 8), std::string(8, ' '));
  EXPECT_EQ(Counter(), 160);
  Press(key::kEsc);
  EXPECT_EQ(v.bottomLine, 160);
}

TEST_F(FilterKeysTest, AnEmptyTextShowsEveryEntryAndATextNoneHoldsChangesNothing) {
  Press("&", {"r", "o", "o", "m", key::kEnter});
  ASSERT_TRUE(v.filter);
  const int64_t entries = v.filter->Entries();
  Press("&", {"z", "z", "q", key::kEnter});
  ASSERT_TRUE(v.filter);
  EXPECT_EQ(v.filter->Entries(), entries);
  EXPECT_EQ(h.keys.tones.size(), 1u);
  Press("&", {key::kEnter});
  EXPECT_FALSE(v.filter);
}

TEST_F(FilterKeysTest, SearchesFindOnlyHitsInTheEntriesShown) {
  Press("&", {"h", "y", "d", "r", "o", key::kEnter});
  // "room" is on records 5, 120 and 157; only 157 is shown, on the view's row 27.
  Press(key::kF2, {"r", "o", "o", "m", key::kEnter});
  EXPECT_EQ(v.bottomLine, 157);
  EXPECT_EQ(RowText(con, 23, 1, 8), "line 157");
  Press(key::kHome);
  Press(key::kEnter);  // past 5 and 120, which are not shown
  EXPECT_EQ(v.bottomLine, 157);
  Press(key::kEnter);  // round the file and back to the only one shown
  EXPECT_EQ(v.bottomLine, 157);
  Press("N");
  EXPECT_EQ(v.bottomLine, 157);
  EXPECT_TRUE(h.keys.tones.empty());
  // A text found only outside the entries shown: the not-found message.
  Press(key::kF2, {"5", " ", "r", "o", "o", "m", key::kEnter});
  EXPECT_EQ(v.bottomLine, 157);
  EXPECT_EQ(h.keys.tones.size(), 1u);
}

// The record file cut short while the view is open: End and Down stop at the last record shown
// that the file still holds, not on rows past its end.
TEST_F(FilterKeysTest, AFileCutShortUnderTheViewEndsItWhereTheFileEnds) {
  Press("&", {"h", "y", "d", "r", "o", key::kEnter});
  std::filesystem::resize_file(h.dir.path() / "RAVELO-D.RND", 155 * 80);
  // The file table looks at the file's length at most a tenth of a second apart, as it draws.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  Press(key::kHome);
  Press(key::kEnd);
  EXPECT_EQ(Counter(), 155);
  EXPECT_EQ(RowText(con, 23, 1, 8), "line 155");
  Press(key::kDown);
  EXPECT_EQ(Counter(), 155);
}

}  // namespace
}  // namespace ravelo
