// A text typed in another script than Latin, in a UTF-8 locale, is compared as written on the
// search keys: 莫 finds only the entry that holds 莫, not every "mo" of the romanized records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "records/record_file.h"
#include "records/search_keys_file.h"
#include "search/entry_find.h"
#include "search/filter_dialog.h"
#include "search/multi_search.h"
#include "search/single_search.h"
#include "search_fixture.h"

namespace ravelo {
namespace {

// Records: 2 Fennimore, 4 Mo Yan Smith, 6 莫言, 8 Moana; every one of them holds "mo" once
// romanized, 莫言 being "mo yan".
constexpr const char* kText =
    "Staff directory\r\nNAME: Dr. Cordelia Fennimore-Wisp\r\n\r\nNAME: Mo Yan Smith\r\n\r\n"
    "NAME: 莫言\r\n\r\nNAME: Moana Lee\r\n\r\n";
constexpr int64_t kMoYan = 6;

struct WrittenQueryTest : test::SearchFixture {
  void SetUp() override {
    dir.Write(kSourceFileName, kText);
    ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(con, Rebuild::kAlways), ImportResult::kReady);
    SearchKeys searchKeys(con);
    ASSERT_EQ(searchKeys.Open(), KeysState::kUsable);
  }

  std::vector<int64_t> EntriesFound(const EntryQuery& q) {
    std::vector<int64_t> firsts;
    FindEntries(con, q, [&](const Entry& e) {
      firsts.push_back(e.first);
      return true;
    });
    return firsts;
  }
};

TEST_F(WrittenQueryTest, SingleSearchAndItsRepeatFindOnlyTheLineHoldingTheText) {
  keys.utf8Locale = true;
  Query text;
  keys.Keys({"莫", key::kEnter});
  EXPECT_EQ(SingleSearch(con, text, 1, ContinueSearch::kAsk, kQuick), ViewMove(kMoYan));
  EXPECT_EQ(text.Written(), "莫");
  // Enter again: the only line holding it, found again after the wrap, not Moana's "Mo".
  EXPECT_EQ(SingleSearch(con, text, kMoYan, ContinueSearch::kContinue, kQuick), ViewMove(kMoYan));
  // The history brings 莫 back as written, and it searches as written.
  keys.Keys({key::kUp, key::kEnter});
  EXPECT_EQ(SingleSearch(con, text, 1, ContinueSearch::kAsk, kQuick), ViewMove(kMoYan));
  EXPECT_EQ(text.Written(), "莫");
}

TEST_F(WrittenQueryTest, OutsideAUtf8LocaleTheTypedTextIsItsRomanization) {
  Query text;
  keys.Keys({"莫", key::kEnter});
  EXPECT_EQ(SingleSearch(con, text, 1, ContinueSearch::kAsk, kQuick), ViewMove(2));
  EXPECT_EQ(text.Written(), text.Shown());
}

TEST_F(WrittenQueryTest, AMultiSearchTermFindsOnlyTheEntryHoldingIt) {
  keys.utf8Locale = true;
  TermSet ors, ands;
  SearchState search{ors, ands};
  keys.Keys({"2", "莫", key::kEnter, key::kEnter});
  const ViewMove to = MultiSearch(con, search, 1, ContinueSearch::kAsk, kQuick);
  ASSERT_EQ(ands.Used().size(), 1u);
  EXPECT_EQ(ands.Used()[0].Written(), "莫");
  // 莫 stands at the middle of its entry's text ("NAME: 莫言" and a blank line), not in its first
  // half: the view ends with the entry's last record, which the browser takes up to 23.
  EXPECT_EQ(to, ViewMove(kMoYan + 1));
  // Enter from there: record 23 lies past the end of this short file, so the search says it found
  // nothing and starts again from the first page, which is past the end too: the view stays on it.
  EXPECT_EQ(MultiSearch(con, search, 23, ContinueSearch::kContinue, kQuick), ViewMove(23));
}

TEST_F(WrittenQueryTest, AHitInTheKeysPlacesTheViewByTheLinesAsWritten) {
  // Entry 6..7: "NAME: 莫言" and a blank record. A hit on the spelling "mo yan" stands for the
  // characters as written, not for a place in the longer list of every spelling.
  struct Case {
    const char* term;
    int64_t from, bottom;
  } cases[] = {
      {"name", 5, kMoYan + 22},  // the first characters: the entry from its top
      {"yan", 5, kMoYan + 1},    // the end of the spelling "name: mo yan": its last record
      {"言", 5, kMoYan + 1},     // as written, the same place
  };
  for (const Case& c : cases) {
    keys.utf8Locale = true;
    TermSet ors, ands;
    SearchState search{ors, ands};
    keys.Keys({"2", c.term, key::kEnter, key::kEnter});
    EXPECT_EQ(MultiSearch(con, search, c.from, ContinueSearch::kAsk, kQuick), ViewMove(c.bottom))
        << c.term;
  }
}

TEST_F(WrittenQueryTest, TheFilterCountsAndShowsOnlyTheEntriesHoldingTheText) {
  keys.utf8Locale = true;
  FilteredView view;
  keys.Keys({"莫", key::kEnter});
  ASSERT_EQ(FilterDialog(con, {}, kQuick, view), FilterAnswer::kView);
  EXPECT_EQ(view.Entries(), 1);
  EXPECT_EQ(view.RecordAt(1), kMoYan);
  EXPECT_EQ(view.written, (std::vector<std::string>{"莫"}));
  // The count shown while it was typed was of that one entry.
  bool counted = false;
  for (const CellGrid& g : keys.atPoll)
    for (int row = 1; row <= 25; ++row)
      counted |= test::GridText(g, row).find("1 entry holds it") != std::string::npos;
  EXPECT_TRUE(counted);
  // & again narrows by a Latin text on the texts as written kept.
  keys.Keys({"y", "a", "n", key::kEnter});
  FilteredView narrowed;
  ASSERT_EQ(FilterDialog(con, view.texts, kQuick, narrowed, view.written), FilterAnswer::kView);
  EXPECT_EQ(narrowed.Entries(), 1);
  // Row 25 names the texts as they were typed, not the code page 437 romanization.
  ASSERT_TRUE(FilterTextsWritten(narrowed));
  EXPECT_EQ(FilterStatus(narrowed, true), "1 entry holding 莫 & yan");
  EXPECT_EQ(FilterStatus(narrowed).substr(0, 23), "1 entry holding mo & ya");
}

TEST_F(WrittenQueryTest, TermsGivenAsWrittenAreComparedSoAndTheirRomanizationOtherwise) {
  struct Case {
    std::vector<std::string> all, allWritten, any, anyWritten;
    std::vector<int64_t> found;
  } cases[] = {
      {{"mo"}, {"莫"}, {}, {}, {kMoYan}},      {{}, {}, {"mo"}, {"莫"}, {kMoYan}},
      {{"mo"}, {}, {}, {}, {2, 4, kMoYan, 8}}, {{"mo", "yan"}, {"莫", ""}, {}, {}, {kMoYan}},
      {{"smith"}, {}, {"mo"}, {"莫"}, {}},
  };
  for (const Case& c : cases) {
    EntryQuery q;
    q.all = c.all;
    q.allWritten = c.allWritten;
    q.any = c.any;
    q.anyWritten = c.anyWritten;
    EXPECT_EQ(EntriesFound(q), c.found) << c.all.size() << " and " << c.any.size();
  }
}

}  // namespace
}  // namespace ravelo
