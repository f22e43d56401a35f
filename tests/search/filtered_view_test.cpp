#include "search/filtered_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>

#include "console/keys.h"
#include "search/filter_dialog.h"
#include "search_fixture.h"

namespace ravelo {
namespace {

// Entries 3-5, 9-10 and 20-29 shown; the records between them are not.
FilteredView ThreeEntries() {
  FilteredView v;
  for (const Entry& e : {Entry{3, 6}, Entry{9, 11}, Entry{20, 30}}) v.Add(e);
  return v;
}

TEST(FilteredViewTest, RowsShowTheEntriesOneAfterAnother) {
  const FilteredView v = ThreeEntries();
  EXPECT_EQ(v.Entries(), 3);
  EXPECT_EQ(v.Rows(), 15);
  struct Case {
    int64_t row, record;
  } cases[] = {{0, 0}, {1, 3}, {3, 5}, {4, 9}, {5, 10}, {6, 20}, {15, 29}, {16, 0}};
  for (const auto& c : cases) EXPECT_EQ(v.RecordAt(c.row), c.record) << "row " << c.row;
  EXPECT_EQ(v.EntryAtRow(5), (Entry{9, 11}));
  EXPECT_TRUE(v.EntryAtRow(16).Empty());
}

TEST(FilteredViewTest, RecordsFindTheirRowOrTheNextEntryShown) {
  const FilteredView v = ThreeEntries();
  struct Case {
    int64_t record, row;
    bool held;
  } cases[] = {
      {1, 1, false}, {3, 1, true},   {5, 3, true},   {6, 4, false},
      {10, 5, true}, {11, 6, false}, {29, 15, true}, {30, 15, false},  // none follows: last row
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    EXPECT_EQ(v.RowOf(c.record), c.row);
    EXPECT_EQ(v.Holds(c.record), c.held);
  }
  FilteredView empty;
  EXPECT_EQ(empty.RowOf(5), 0);
  EXPECT_FALSE(empty.Holds(5));
  EXPECT_EQ(empty.RecordAt(1), 0);
}

// Many entries cross the marks the stream is read from; every row and record still maps.
TEST(FilteredViewTest, ManyEntriesMapAcrossTheMarks) {
  FilteredView v;
  std::vector<Entry> entries;
  int64_t at = 1;
  for (int i = 0; i < 1000; ++i) {
    const int64_t length = 1 + i % 7, gap = i % 3 == 0 ? 0 : 200 + i;  // some big gaps
    entries.push_back({at + gap, at + gap + length});
    at += gap + length;
  }
  for (const Entry& e : entries) v.Add(e);
  int64_t row = 0;
  for (const Entry& e : entries) {
    for (int64_t r = e.first; r < e.end; ++r) {
      ++row;
      ASSERT_EQ(v.RecordAt(row), r);
      ASSERT_EQ(v.RowOf(r), row);
    }
    ASSERT_EQ(v.EntryAtRow(row), e);
  }
  EXPECT_EQ(v.Rows(), row);
  // Out of order or empty entries are not taken.
  v.Add({5, 9});
  v.Add({at + 10, at + 10});
  EXPECT_EQ(v.Entries(), 1000);
}

// Entries: header 1-3, Bea 4-9, Carl 10-20, Dora 21-25, Ed 26-40 (the file's last).
std::vector<std::string> Directory() {
  auto lines = test::Filler(40);
  auto set = [&](int n, const char* text) { lines[size_t(n - 1)] = text; };
  set(1, "STAFF DIRECTORY");
  set(4, "NAME: Bea Early");
  set(5, "Department of Cloud Hydrology");
  set(10, "NAME: Carl Straddle");
  set(11, "RESEARCH: hydrology of fog");
  set(12, "Professor of Weather");
  set(21, "NAME: Dora First");
  set(26, "NAME: Ed Professor");
  set(40, "cloud HYDROLOGY lab");
  return lines;
}

struct FilterTest : test::SearchFixture {
  FilterTest() { OpenRecords(Directory()); }
};

TEST_F(FilterTest, TheViewHoldsTheEntriesHoldingEveryText) {
  struct Case {
    std::vector<std::string> texts;
    std::vector<Entry> shown;
  } cases[] = {
      {{"hydrology"}, {{4, 10}, {10, 21}, {26, 41}}},
      {{"hydrology", "professor"}, {{10, 21}, {26, 41}}},  // narrowed
      {{"Hydrology", "PROFESSOR", "fog"}, {{10, 21}}},
      {{"fog hydrology"}, {}},    // the words as one text, not each
      {{"directory"}, {{1, 4}}},  // the block before the first entry
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.texts.back());
    const FilteredView v = BuildFilteredView(con, c.texts);
    ASSERT_EQ(v.Entries(), int64_t(c.shown.size()));
    EXPECT_EQ(CountHolding(con, c.texts), int64_t(c.shown.size()));
    int64_t row = 1;
    for (const Entry& e : c.shown) {
      EXPECT_EQ(v.EntryAtRow(row), e);
      row += e.end - e.first;
    }
    EXPECT_EQ(v.texts, c.texts);
  }
  EXPECT_EQ(FilterStatus(BuildFilteredView(con, {"hydrology", "professor"})),
            "2 entries holding hydrology & profess");  // cut to the status text's 37 columns
  EXPECT_EQ(FilterStatus(BuildFilteredView(con, {"fog"})), "1 entry holding fog                  ");
}

TEST_F(FilterTest, ACountStopsWhenAsked) {
  int asked = 0;
  EXPECT_EQ(CountHolding(con, {"hydrology"}, [&] { return ++asked > 0; }), std::nullopt);
  EXPECT_EQ(CountHolding(con, {"hydrology"}, [] { return false; }), 3);
}

TEST_F(FilterTest, ThePromptCountsAsTextIsTyped) {
  keys.Keys({"f", "o", "g", key::kEnter});
  FilteredView view;
  EXPECT_EQ(FilterDialog(con, {}, kQuick, view), FilterAnswer::kView);
  EXPECT_EQ(view.Entries(), 1);
  // The screen at each key poll: before "f" the hint, then each count as the text grew.
  std::vector<std::string> counts;
  for (const CellGrid& g : keys.atPoll) {
    const std::string row = test::GridText(g, 4, 20, 74);
    if (counts.empty() || counts.back() != row) counts.push_back(row);
  }
  ASSERT_GE(counts.size(), 2u);
  EXPECT_NE(counts.front().find("whole directory"), std::string::npos) << counts.front();
  EXPECT_NE(counts.back().find("1 entry holds it"), std::string::npos) << counts.back();
  EXPECT_EQ(test::GridText(keys.atPoll.back(), 3, 20, 27), " FILTER:");
}

TEST_F(FilterTest, NothingHeldShowsTheNotFoundMessageAndKeepsTheView) {
  FilteredView view = BuildFilteredView(con, {"fog"});
  keys.Keys({"z", "z", "q", key::kEnter});
  EXPECT_EQ(FilterDialog(con, {"fog"}, kQuick, view), FilterAnswer::kNothing);
  EXPECT_EQ(view.Entries(), 1);  // unchanged
  ASSERT_EQ(keys.tones.size(), 1u);
  EXPECT_EQ(test::GridText(keys.atTone.at(0), 4, 20, 74),
            " text string not found...                              ");
  keys.Keys({key::kEnter});
  EXPECT_EQ(FilterDialog(con, {"fog"}, kQuick, view), FilterAnswer::kWhole);
}

// An entry too long to test: the count row and, after Enter, the panel say why, and the view that
// was shown stays.
using LongEntryTest = test::SearchFixture;

TEST_F(LongEntryTest, AnEntryTooLongToTestIsToldAndTheViewStays) {
  std::vector<std::string> lines = test::Filler(300000);
  lines[0] = "NAME: Long";
  OpenRecords(lines);
  FilteredView view = ThreeEntries();
  keys.Keys({"f", "i", "l", "l", key::kEnter});
  EXPECT_EQ(FilterDialog(con, {}, kQuick, view), FilterAnswer::kNothing);
  EXPECT_EQ(view.Entries(), 3);
  EXPECT_NE(test::GridText(keys.atPoll.back(), 4, 20, 74).find("the entry from line 1 has 300000"),
            std::string::npos)
      << test::GridText(keys.atPoll.back(), 4, 20, 74);
  ASSERT_EQ(keys.tones.size(), 1u);
  EXPECT_EQ(test::GridText(keys.atTone[0], 4, 20, 74),
            " RAVELO-D.RND: the entry from line 1 has 300000 lines, ");
  EXPECT_EQ(test::GridText(keys.atTone[0], 5, 20, 74),
            " more than the 262144 that terms are tested on         ");
}

// The record file cut short while the prompt counts: the count row says so and the prompt goes on;
// the next count and the view are made on the file as it is then.
TEST(FilterChangeTest, AFileCutShortDuringTheCountIsToldAndTheNextCountIsRight) {
  struct Cutting : test::CapturingBackend {
    std::function<void()> once;  // at the count's first look at the keyboard
    std::string KeyWaiting() override {
      if (once) std::exchange(once, {})();
      return CapturingBackend::KeyWaiting();
    }
  } keys;
  test::TempDir dir;
  Console con{keys, dir.path()};
  dir.Write("RAVELO-D.RND", test::Records(Directory()));
  con.OpenRecordFile("RAVELO-D.RND", 1, 80);
  keys.once = [&] { std::filesystem::resize_file(dir.path() / "RAVELO-D.RND", 25 * 80); };
  keys.Keys({"h", "y", "d", "r", "o", key::kEnter});
  FilteredView view;
  EXPECT_EQ(FilterDialog(con, {}, 0.001f, view), FilterAnswer::kView);
  std::vector<std::string> counts;
  for (const CellGrid& g : keys.atPoll) {
    const std::string row = test::GridText(g, 4, 20, 74);
    if (counts.empty() || counts.back() != row) counts.push_back(row);
  }
  ASSERT_GE(counts.size(), 3u);
  EXPECT_EQ(counts[1], "   RAVELO-D.RND changed while it was read              ");
  EXPECT_NE(counts.back().find("2 entries hold it"), std::string::npos) << counts.back();
  EXPECT_EQ(view.Entries(), 2);  // Bea's and Carl's: Ed's went with the records cut
}

}  // namespace
}  // namespace ravelo
