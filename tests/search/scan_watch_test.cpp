// A search that runs past a tenth of a second says so in its panel, and Esc stops it with the
// view where it was: no find, no message, no tone, the cells under the panel back. The headless
// clock moves on a millisecond with each reading, and the scanner reads it once a block, so a
// file of a few hundred small blocks runs long.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "records/record_file.h"
#include "records/search_keys_file.h"
#include "search/block_prefetch.h"
#include "search/multi_search.h"
#include "search/previous_hit.h"
#include "search/scan_spread.h"
#include "search/search_fixture.h"
#include "search/single_search.h"

namespace ravelo {
namespace {

using test::SpreadFor;

using test::GridText;

// Catches the screen each time the watch looks at the keys.
struct WatchBackend : test::CapturingBackend {
  std::string KeyWaiting() override {
    atLook.push_back(presented);
    ++looks;
    return HeadlessBackend::KeyWaiting();
  }
  std::vector<CellGrid> atLook;
  int looks = 0;
};

constexpr int64_t kView = 40;
constexpr float kQuick = 0.001f;

struct ScanWatchTest : ::testing::Test {
  test::TempDir dir;
  WatchBackend keys;
  Console con{keys, dir.path()};

  // records lines of filler, one of them holding "needle" when at > 0.
  void Open(int records, int at = 0) {
    std::vector<std::string> lines = test::Filler(records);
    if (at > 0) lines[size_t(at - 1)] = "NAME: needle";
    dir.Write("RAVELO-D.RND", test::Records(lines));
    con.OpenRecordFile("RAVELO-D.RND", 1, 80);
    con.SetColors(15, 1);
    con.ClearScreen();
  }
  bool NoticeShown() const {
    for (const CellGrid& g : keys.atLook)
      if (GridText(g, 4).find("searching... Esc stops the search") != std::string::npos)
        return true;
    return false;
  }
  bool Single(const std::string& text) {
    Query q(text);
    const ViewMove to = SingleSearch(con, q, kView, ContinueSearch::kContinue, kQuick);
    return to.has_value();
  }
  bool Multi(const std::string& term) {
    TermSet ors, ands;
    ors.Add(Query(term));
    SearchState search(ors, ands);
    search.mode = SearchMode::kOr;
    return MultiSearch(con, search, kView, ContinueSearch::kContinue, kQuick).has_value();
  }
};

// Blocks of 10 records read alone, and the same with helper threads reading ahead: a stop must
// also end the helpers' work.
const ScanSpread kLongScans[] = {{0, 800, 0}, {3, 800, 0}};

TEST_F(ScanWatchTest, EscStopsALongSearchWithTheViewWhereItWas) {
  for (const ScanSpread& spread : kLongScans) {
    SCOPED_TRACE(spread.threads);
    SpreadFor in(spread);
    for (bool multi : {false, true}) {
      SCOPED_TRACE(multi ? "multi-search" : "single search");
      Open(6000);
      const CellGrid before = con.Cells();
      keys.atLook.clear();
      keys.tones.clear();
      keys.TypeAhead("x");  // a key typed meanwhile is dropped, Esc still seen after it
      keys.TypeAhead(key::kEsc);
      EXPECT_FALSE(multi ? Multi("needle") : Single("needle"));
      EXPECT_TRUE(NoticeShown());
      EXPECT_TRUE(keys.tones.empty());  // no not-found message
      EXPECT_TRUE(con.Cells() == before);
      con.CloseFile();
    }
  }
}

TEST_F(ScanWatchTest, ALongSearchWithoutEscEndsAsItWouldHave) {
  for (const ScanSpread& spread : kLongScans) {
    SCOPED_TRACE(spread.threads);
    SpreadFor in(spread);
    Open(6000, 5000);
    keys.atLook.clear();
    EXPECT_TRUE(Single("needle"));
    EXPECT_TRUE(NoticeShown());
    keys.atLook.clear();
    keys.tones.clear();
    EXPECT_FALSE(Single("nowhere"));
    EXPECT_TRUE(NoticeShown());
    ASSERT_FALSE(keys.atTone.empty());
    // The not-found message takes the notice's place in the panel.
    EXPECT_NE(GridText(keys.atTone.back(), 4).find("text string not found"), std::string::npos);
    EXPECT_EQ(GridText(keys.atTone.back(), 4).find("searching"), std::string::npos);
    con.CloseFile();
  }
}

TEST_F(ScanWatchTest, AShortSearchNeverLooksAtTheKeys) {
  SpreadFor in({0, 800, 0});
  Open(300, 250);  // 30 blocks: 30 ms on the headless clock
  keys.TypeAhead(key::kEsc);
  EXPECT_TRUE(Single("needle"));
  EXPECT_FALSE(Single("nowhere"));  // 60 blocks: the file twice
  EXPECT_EQ(keys.looks, 0);
  EXPECT_EQ(keys.KeyWaiting(), key::kEsc);  // still typed ahead, for the browser to drop
}

// F2, Enter and N over the search keys an import made. A text of two letters, which the index
// cannot answer, is looked for in every record's keys, a piece of the keys at a time; the clock
// moves on 30 ms with each reading here, so the notice shows at the watch's fourth look.
struct KeysWatchTest : ScanWatchTest {
  static constexpr int64_t kLines = 30000, kNeedle = 28000;

  void SetUp() override {
    std::string text;
    for (int64_t i = 1; i <= kLines; ++i)
      text += i == kNeedle ? "NAME: Aqxa Needle\r\n"
                           : "ADDRESS: Department of Imaginary Studies, " + std::to_string(i) +
                                 " Mill Lane\r\n";
    dir.Write(kSourceFileName, text);
    ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(con, Rebuild::kAlways), ImportResult::kReady);
    SearchKeys k(con);
    ASSERT_EQ(k.Open(), KeysState::kUsable);
    // More than a few pieces, so that the watch is asked between them.
    ASSERT_GT(k.IndexAt(), 6u << 18);
    con.SetColors(15, 1);
    con.ClearScreen();
    keys.monotonicStep = 0.03;
  }
  // Enter (a continued F2) or N from the view's bottom line: the record found, or nullopt.
  ViewMove Search(bool previous) {
    const Query q("qx");
    if (previous) return PreviousSingleSearch(con, q, kView, kView, kQuick, nullptr);
    Query typed = q;
    return SingleSearch(con, typed, kView, ContinueSearch::kContinue, kQuick);
  }
};

TEST_F(KeysWatchTest, EscStopsALongSearchOverTheKeysWithTheViewWhereItWas) {
  for (bool previous : {false, true}) {
    SCOPED_TRACE(previous ? "N" : "Enter");
    const CellGrid before = con.Cells();
    keys.atLook.clear();
    keys.tones.clear();
    keys.TypeAhead("x");
    keys.TypeAhead(key::kEsc);
    EXPECT_FALSE(Search(previous).has_value());
    EXPECT_TRUE(NoticeShown());
    EXPECT_TRUE(keys.tones.empty());  // no not-found message
    EXPECT_TRUE(con.Cells() == before);
    EXPECT_EQ(keys.KeyWaiting(), "");  // Esc and the key before it were taken
  }
}

TEST_F(KeysWatchTest, WithoutEscTheSearchOverTheKeysEndsAsItWouldHave) {
  for (bool previous : {false, true}) {
    SCOPED_TRACE(previous ? "N" : "Enter");
    keys.atLook.clear();
    const ViewMove to = Search(previous);
    ASSERT_TRUE(to.has_value());
    EXPECT_EQ(*to, kNeedle);
    EXPECT_TRUE(NoticeShown());
  }
  // Without a watch, as --find and --count search, the keys ask nothing and find the same.
  SearchKeys k(con);
  ASSERT_EQ(k.Open(), KeysState::kUsable);
  keys.looks = 0;
  keys.TypeAhead(key::kEsc);
  EXPECT_EQ(k.NextHolding(1, INT64_MAX, "qx", false), kNeedle);
  EXPECT_EQ(keys.looks, 0);
}

}  // namespace
}  // namespace ravelo
