// The searches inside a filtered view find only what its entries hold, with the whole directory's
// wrap over them, on the records' own text and on the search keys alike.
#include "search/view_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/record_file.h"
#include "records/search_keys_file.h"
#include "search/block_scan.h"
#include "search/scan_watch.h"
#include "search_fixture.h"

namespace ravelo {
namespace {

// 100 records: a header block 1-10, then "NAME: P<n>" on 11, 21 ... 91. "room" on 5 (the header),
// 15, 45, 60 and 95; "door" on 60 and 95 only; "solo" on 15 only.
std::vector<std::string> Lines() {
  std::vector<std::string> lines;
  for (int n = 1; n <= 100; ++n) {
    std::string l =
        n > 10 && n % 10 == 1 ? "NAME: P" + std::to_string(n) : "line " + std::to_string(n);
    if (n == 5 || n == 15 || n == 45 || n == 60 || n == 95) l += " room";
    if (n == 60 || n == 95) l += " door";
    if (n == 15) l += " solo";
    lines.push_back(l);
  }
  return lines;
}

// The view shows the header block and the entries of 11, 41 and 81.
FilteredView View() {
  FilteredView v;
  for (Entry e : {Entry{1, 11}, Entry{11, 21}, Entry{41, 51}, Entry{81, 91}}) v.Add(e);
  return v;
}

struct ViewSearchTest : test::SearchFixture, ::testing::WithParamInterface<bool> {
  void SetUp() override {
    if (GetParam()) {
      // Imported: the search keys stand beside the records.
      std::string text;
      for (const std::string& l : Lines()) text += l + "\r\n";
      dir.Write(kSourceFileName, text);
      ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(con, Rebuild::kAlways), ImportResult::kReady);
      SearchKeys keysFile(con);
      ASSERT_EQ(keysFile.Open(), KeysState::kUsable);
    } else {
      OpenRecords(Lines());
    }
  }
  ScanWatch watch{con, 3, 13, kSearchingNotice};
  FilteredView view = View();
  TermSet ors, ands;
  SearchState search{ors, ands};
};

TEST_P(ViewSearchTest, TextsAreFoundOnlyInTheEntriesShownWrappingOnce) {
  struct Case {
    const char* text;
    int64_t after;
    ViewMove next;     // Enter from a view whose bottom record is `after`
    int64_t previous;  // N from `after`
  } cases[] = {
      {"room", 1, 5, 45},    // a hit inside: the header's line is a line like any other
      {"room", 5, 15, 45},   // before none but 5 itself: N wraps to the last
      {"room", 15, 45, 5},   // the next shown; N back to the header's
      {"room", 45, 5, 15},   // 60 and 95 are not shown: round to the view's first
      {"solo", 15, 15, 15},  // the only hit is the bottom record itself
      {"door", 11, {}, 0},   // only outside the entries shown
      {"zzq", 11, {}, 0},    // nowhere
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " after " + std::to_string(c.after));
    EXPECT_EQ(NextTextInView(con, view, Query(c.text), c.after, watch), c.next);
    EXPECT_EQ(PreviousTextInView(con, view, Query(c.text), c.after, watch), c.previous);
  }
}

TEST_P(ViewSearchTest, EntriesAreTestedOnlyAmongThoseShown) {
  struct Case {
    const char* term;
    int64_t after;
    int64_t next;      // the first record of the entry Enter finds, 0 for none
    int64_t previous;  // and N's
  } cases[] = {
      {"room", 0, 11, 41},   // the header block is no entry of the multi-search's
      {"room", 11, 41, 1},   // N counts it, as the whole directory's N does
      {"room", 45, 11, 41},  // 51 to 90 and 91 on are not shown: round to the first
      {"door", 11, 0, 0},    // only in entries not shown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " after " + std::to_string(c.after));
    ands.Clear();
    ands.Add(Query(c.term));
    search.mode = SearchMode::kAnd;
    const EntryMatcher test(search);
    EXPECT_EQ(NextEntryInView(con, view, test, c.after, watch).entry.first, c.next);
    EXPECT_EQ(PreviousEntryInView(con, view, test, c.after, watch).entry.first, c.previous);
  }
}

INSTANTIATE_TEST_SUITE_P(RecordsAndKeys, ViewSearchTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Keys" : "Records"; });

}  // namespace
}  // namespace ravelo
