#include "search/previous_hit.h"

#include <gtest/gtest.h>

#include "console/keys.h"
#include "records/record_file.h"
#include "records/search_keys_file.h"
#include "search/multi_search.h"
#include "search/single_search.h"
#include "search_fixture.h"

namespace ravelo {
namespace {

using test::GridText;

// "target" in records 5, 30, 38 and 50 of 60; "unique" in 35 alone.
std::vector<std::string> Lines() {
  auto lines = test::Filler(60);
  lines[5 - 1] = "early target";
  lines[30 - 1] = "Some TARGET word";
  lines[35 - 1] = "only here: Unique";
  lines[38 - 1] = "Target again, target";
  lines[50 - 1] = "last tArget";
  return lines;
}

struct PreviousTextTest : test::SearchFixture {
  PreviousTextTest() { OpenRecords(Lines()); }
};

TEST_F(PreviousTextTest, TheLastHitBeforeTheStartElseTheLastFromItOn) {
  struct Case {
    const char* what;
    std::string text;
    int64_t from;
    int64_t hit;
    int pos;
  } cases[] = {
      {"the one just before", "target", 38, 30, 6},
      {"a hit right before the start", "target", 31, 30, 6},
      {"the first hit wraps to the last", "target", 5, 50, 6},
      {"from record 1: the last of the file", "target", 1, 50, 6},
      {"from past the end: the last of the file", "target", 70, 50, 6},
      {"the start itself when it is the only hit", "unique", 35, 35, 12},
      {"the only hit lies after the start", "unique", 10, 35, 12},
      {"the leftmost place in the record", "target", 40, 38, 1},
      {"no record holds it", "absent", 40, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int pos = -1;
    EXPECT_EQ(PreviousTextRecord(con, c.text, c.from, pos), c.hit);
    EXPECT_EQ(pos, c.pos);
  }
}

// Enter from the first page finds 30, then 38; N goes back through the same hits, and on to
// the first page's and round to the end, as Enter would have come forward.
TEST_F(PreviousTextTest, NRetracesWhatEnterFound) {
  TermSet ors, ands;
  SearchState search(ors, ands);
  search.lastKind = SearchKind::kSingle;
  search.text = Query("target");
  int64_t bottom = 23;
  std::vector<int64_t> forward;
  for (int i = 0; i < 2; ++i) {
    const ViewMove to = SingleSearch(con, search.text, bottom, ContinueSearch::kContinue, kQuick);
    ASSERT_TRUE(to);
    bottom = *to;
    forward.push_back(bottom);
  }
  EXPECT_EQ(forward, (std::vector<int64_t>{30, 38}));
  search.foundRecord = bottom;
  search.foundView = bottom;
  // Back to 30, to the first page's 5 (shown as the first page), round to the last, then 38.
  for (int64_t expected : {30, 5, 50, 38}) {
    const int64_t from = PreviousFrom(con, search, bottom);
    const ViewMove to = PreviousSingleSearch(con, search.text, bottom, from, kQuick);
    ASSERT_TRUE(to);
    EXPECT_EQ(*to, expected);
    search.foundRecord = *to;
    bottom = std::max<int64_t>(*to, 23);
    search.foundView = bottom;
  }
  EXPECT_TRUE(keys.tones.empty());
}

TEST_F(PreviousTextTest, AMovedViewGoesBackFromItsBottomRow) {
  TermSet ors, ands;
  SearchState search(ors, ands);
  search.lastKind = SearchKind::kSingle;
  search.foundRecord = 30;
  search.foundView = 30;
  EXPECT_EQ(PreviousFrom(con, search, 30), 30);
  EXPECT_EQ(PreviousFrom(con, search, 45), 45);  // the user moved on
}

TEST_F(PreviousTextTest, NothingFoundShowsEntersMessageAndKeepsTheView) {
  PaintView();
  const CellGrid before = con.Cells();
  EXPECT_FALSE(PreviousSingleSearch(con, Query("absent"), 27, 27, kQuick));
  ASSERT_EQ(keys.tones.size(), 1u);
  EXPECT_EQ(keys.tones[0].first, 50);
  EXPECT_EQ(GridText(keys.atTone.at(0), 4, 20, 74),
            " text string not found...                              ");
  EXPECT_EQ(con.RecordBuffer(1).substr(0, 9), "filler 27");
  EXPECT_EQ(con.Cells(), before);
}

// Entries: header 1-3, Bea 4-9, Carl 10-30, Ed 37-42, Fay 43-46, Hal 51-60 (the file's last).
std::vector<std::string> Entries() {
  auto lines = test::Filler(60);
  auto set = [&](int n, const char* text) { lines[size_t(n - 1)] = text; };
  set(1, "RAVELO STAFF DIRECTORY");
  set(4, "NAME: Bea Early");
  set(10, "NAME: Carl Straddle");
  set(31, "NAME: Dora First");
  set(37, "NAME: Ed Second");
  set(42, "TEACHING: quokka keeper");
  set(43, "NAME: Fay Join");
  set(44, "works with smith");
  set(46, "  indented keeper");
  set(47, "NAME: Gus Near");
  set(51, "NAME: Hal Last");
  set(60, "zebra keeper");
  return lines;
}

struct PreviousEntryTest : test::SearchFixture {
  PreviousEntryTest() { OpenRecords(Entries()); }
  TermSet ors, ands;
  SearchState search{ors, ands};
  void Terms(SearchMode mode, std::initializer_list<const char*> o,
             std::initializer_list<const char*> a) {
    search.mode = mode;
    ors.Clear();
    ands.Clear();
    for (const char* t : o) ors.Add(Query(t));
    for (const char* t : a) ands.Add(Query(t));
    search.lastKind = SearchKind::kMulti;
  }
};

TEST_F(PreviousEntryTest, TheLastPassingEntryBeforeTheStartElseTheLastFromItOn) {
  struct Case {
    const char* what;
    SearchMode mode;
    std::initializer_list<const char*> ors, ands;
    int64_t from, first;
  } cases[] = {
      {"the entry before", SearchMode::kOr, {"keeper"}, {}, 47, 43},
      {"past an entry that fails", SearchMode::kOr, {"keeper"}, {}, 43, 37},
      {"the first passing entry wraps to the file's last", SearchMode::kOr, {"keeper"}, {}, 37, 51},
      {"AND: every term in one entry", SearchMode::kAnd, {}, {"keeper", "smith"}, 51, 43},
      {"the only passing entry is the start's own", SearchMode::kAnd, {}, {"smith"}, 43, 43},
      {"the header block is an entry", SearchMode::kOr, {"staff directory"}, {}, 30, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Terms(c.mode, c.ors, c.ands);
    EXPECT_EQ(PreviousPassingEntry(con, search, c.from).entry.first, c.first);
  }
  Terms(SearchMode::kOr, {"nobody"}, {});
  EXPECT_TRUE(PreviousPassingEntry(con, search, 40).entry.Empty());
}

TEST_F(PreviousEntryTest, PlacesTheEntryAsEnterDoes) {
  struct Case {
    const char* what;
    const char* term;
    int64_t from, bottomAfter;
  } cases[] = {
      {"a hit in the first half: the entry's first record on the top row", "smith", 47, 43 + 22},
      {"a hit in the second half: its last record on the bottom row", "indented", 47, 46},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Terms(SearchMode::kOr, {c.term}, {});
    int64_t first = 0;
    EXPECT_EQ(PreviousMultiSearch(con, search, 50, c.from, kQuick, first), c.bottomAfter);
    EXPECT_EQ(first, 43);
    // And the entry that placement shows is known again as the one found.
    EXPECT_EQ(FoundEntryFirst(con, search, c.bottomAfter), 43);
  }
  EXPECT_TRUE(keys.tones.empty());
}

TEST_F(PreviousEntryTest, NAfterTwoEntersReturnsToTheFirst) {
  Terms(SearchMode::kOr, {"keeper"}, {});
  int64_t bottom = 23;
  std::vector<int64_t> firsts;
  for (int i = 0; i < 2; ++i) {
    const ViewMove to = MultiSearch(con, search, bottom, ContinueSearch::kContinue, kQuick);
    ASSERT_TRUE(to);
    bottom = *to;
    firsts.push_back(FoundEntryFirst(con, search, bottom));
    search.foundRecord = firsts.back();
    search.foundView = bottom;
  }
  EXPECT_EQ(firsts, (std::vector<int64_t>{37, 43}));
  const int64_t from = PreviousFrom(con, search, bottom);
  EXPECT_EQ(from, 43);
  int64_t first = 0;
  EXPECT_EQ(PreviousMultiSearch(con, search, bottom, from, kQuick, first),
            ViewMove(42));  // "keeper" is Ed's last line
  EXPECT_EQ(first, 37);
}

TEST_F(PreviousEntryTest, NothingPassingShowsTheMultiSearchMessage) {
  Terms(SearchMode::kOr, {"nobody"}, {});
  int64_t first = -1;
  EXPECT_FALSE(PreviousMultiSearch(con, search, 40, 40, kQuick, first));
  EXPECT_EQ(first, 0);
  ASSERT_EQ(keys.tones.size(), 1u);
  EXPECT_EQ(GridText(keys.atTone.at(0), 4, 10, 64),
            " text strings not found...                             ");
}

// A UTF-8 directory with its text as written and its search keys. A term may hit the keys in
// another place of an entry than its romanization hits the records: 田中 is written only in
// Tian's last line though "tian zhong" romanizes his name, Кудряшов is found only by a spelling
// of its line, and a long line of Han is longer as written than its record.
constexpr const char* kWrittenText =
    "Staff directory\r\n"
    "NAME: Tian Zhong-Li\r\nDEPT: Hydrology\r\nROOM: 101\r\nNOTE: 田中\r\n"
    "NAME: Anna Petrova\r\nROOM: 202\r\nNOTE: Григорий Кудряшов\r\n"
    "NAME: 山山山山山山山山山山山山山山山山山山山山山山山山山山山山山山\r\nNOTE: keeper\r\n"
    "PAD: 12345678901234567890123456789012345678901234567890123456789012345678901234\r\nROOM: 9\r\n"
    "NAME: Last Entry\r\nROOM: 303\r\n";

struct WrittenEntryTest : test::SearchFixture {
  void SetUp() override {
    dir.Write(kSourceFileName, kWrittenText);
    ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(con, Rebuild::kAlways), ImportResult::kReady);
    SearchKeys searchKeys(con);
    ASSERT_EQ(searchKeys.Open(), KeysState::kUsable);
    keys.utf8Locale = true;
  }
};

TEST_F(WrittenEntryTest, NPlacesAnEntryAsEnterPlacesIt) {
  struct Case {
    const char* what;
    const char* term;
    int64_t first, next;  // the entry's first record, and the next entry's
  } cases[] = {
      {"a Han term, found as written", "田中", 2, 6},
      {"a Cyrillic name found by its Latin spelling", "kudryashov", 6, 9},
      {"a plain ASCII term after a long line of Han", "keeper", 9, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TermSet ors, ands;
    SearchState search{ors, ands};
    search.lastKind = SearchKind::kMulti;
    keys.Keys({"2", c.term, key::kEnter, key::kEnter});
    const ViewMove entered = MultiSearch(con, search, 1, ContinueSearch::kAsk, kQuick);
    ASSERT_TRUE(entered);
    EXPECT_EQ(FoundEntryFirst(con, search, *entered), c.first);
    // N from the entry after it, and from the end of the file round to it.
    for (int64_t from : {c.next, int64_t(1)}) {
      int64_t first = 0;
      EXPECT_EQ(PreviousMultiSearch(con, search, 23, from, kQuick, first), entered) << from;
      EXPECT_EQ(first, c.first);
    }
  }
  EXPECT_TRUE(keys.tones.empty());
}

}  // namespace
}  // namespace ravelo
