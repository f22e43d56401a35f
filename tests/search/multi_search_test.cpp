#include "search/multi_search.h"

#include <gtest/gtest.h>

#include "console/keys.h"
#include "search_fixture.h"

namespace ravelo {
namespace {

using test::GridColors;
using test::GridText;

// Entries: Bea 4-9, Carl 10-30, Dora 31-36, Ed 37-42, Fay 43-46, Gus 47-50, Hal 51-60 (the
// last entry of the file).
std::vector<std::string> Directory() {
  auto lines = test::Filler(60);
  auto set = [&](int n, const char* text) { lines[size_t(n - 1)] = text; };
  set(1, "RAVELO STAFF DIRECTORY");
  set(2, "see name: in small letters");
  set(4, "NAME: Bea Early");
  set(5, "ADDRESS: Common Road");
  set(10, "NAME: Carl Straddle");
  set(11, "DUTIES: common duties");
  set(31, "NAME: Dora First");
  set(32, "RESEARCH: common ground");
  set(37, "NAME: Ed Second");
  set(42, "TEACHING: quokka keeper");
  set(43, "NAME: Fay Join");
  set(44, "works with smith");
  set(45, "lab group");
  set(46, "  indented keeper");
  set(47, "NAME: Gus Near");
  set(51, "NAME: Hal Last");
  set(60, "zebra keeper");
  return lines;
}

void Fill(TermSet& set, std::initializer_list<const char*> terms) {
  set.Clear();
  for (const char* t : terms) set.Add(Query(t));
}

// Term k (from 1) as compared, "" beyond the terms in use.
std::string Term(const TermSet& set, int k) {
  return k <= set.Count() ? set.Used()[size_t(k - 1)].Compared() : "";
}

struct MultiSearchTest : test::SearchFixture {
  MultiSearchTest() { OpenRecords(Directory()); }

  TermSet ors, ands;
  SearchState search{ors, ands};
  bool moved = false;  // whether the search sent the view elsewhere

  int Mode() const { return int(search.mode); }
  void SetTerms(int m, std::initializer_list<const char*> o, std::initializer_list<const char*> a) {
    search.mode = SearchMode(m);
    Fill(ors, o);
    Fill(ands, a);
  }
  // The bottom line after the search.
  int64_t Run(int64_t bottom, ContinueSearch how) {
    const ViewMove to = MultiSearch(con, search, bottom, how, kQuick);
    moved = to.has_value();
    return to.value_or(bottom);
  }
  // The first picture caught at a key poll whose row 5 starts with prefix.
  const CellGrid* PollShowing(const std::string& prefix) const {
    for (const auto& g : keys.atPoll)
      if (GridText(g, 5, 10, 9 + int(prefix.size())) == prefix) return &g;
    return nullptr;
  }
};

TEST_F(MultiSearchTest, MenuTextsAndColours) {
  PaintView();
  const CellGrid before = con.Cells();
  keys.Keys({key::kEnter});
  Run(23, ContinueSearch::kAsk);
  const CellGrid& menu = keys.atPoll.at(0);
  EXPECT_EQ(GridText(menu, 3, 10, 64), " Multi-SEARCH:" + std::string(41, ' '));
  EXPECT_EQ(GridColors(menu, 3, 10, 64), "0/3 4/7");
  EXPECT_EQ(GridColors(menu, 3, 10, 23), "0/3");
  EXPECT_EQ(GridText(menu, 4, 10, 64), "Press: [1] = OR, [2] = AND, [3] = AND+OR, [4] = AND/OR ");
  // Key letters and signs in bright white, the rest in red.
  EXPECT_EQ(GridColors(menu, 4, 10, 63), "4/7 15/7 4/7 15/7 4/7 15/7 4/7 15/7 4/7");
  EXPECT_EQ(GridText(menu, 5, 10, 64), "   or <Enter> only to EXIT" + std::string(29, ' '));
  EXPECT_EQ(GridColors(menu, 5, 10, 64), "4/7");
  EXPECT_EQ(GridText(menu, 6, 10, 64), std::string(55, ' '));
  EXPECT_EQ(GridColors(menu, 6, 10, 64), "4/7");
  EXPECT_EQ(GridColors(menu, 7, 12, 66), "7/0");  // bottom shadow
  EXPECT_EQ(con.Cells(), before);
}

TEST_F(MultiSearchTest, MenuKeys) {
  struct Case {
    std::vector<std::string> script;
    int modeAfter;
    bool cleared;
    size_t tones;
    bool found;
  } cases[] = {
      {{"\r"}, 2, false, 0, false},                // Enter leaves everything, scans nothing
      {{"=", "\r"}, 2, true, 1, false},            // a wrong key clears the terms, keeps the mode
      {{key::kF1, "x", "\r"}, 2, true, 2, false},  // two-character keys are wrong too
      // Each choice asks for its terms (Enter only: none) and scans; with no terms, modes 1 and
      // 3 find nothing, modes 2 and 4 the first complete entry.
      {{"o", "\r"}, 1, true, 1, false},
      {{"O", "\r"}, 1, true, 1, false},
      {{"1", "\r"}, 1, true, 1, false},
      {{"a", "\r"}, 2, true, 0, true},
      {{"A", "\r"}, 2, true, 0, true},
      {{"2", "\r"}, 2, true, 0, true},
      {{"3", "\r", "\r"}, 3, true, 1, false},
      {{"+", "\r", "\r"}, 3, true, 1, false},
      {{"4", "\r", "\r"}, 4, true, 0, true},
      {{"/", "\r", "\r"}, 4, true, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script[0]);
    SetTerms(2, {"keep1"}, {"keep2"});
    keys.tones.clear();
    con.ReadRecord(1, 7);
    for (const auto& k : c.script) keys.script.push_back(k);
    const int64_t bottom = Run(23, ContinueSearch::kAsk);
    EXPECT_TRUE(keys.script.empty());
    EXPECT_EQ(Mode(), c.modeAfter);
    EXPECT_EQ(ors.Count(), c.cleared ? 0 : 1);
    EXPECT_EQ(ands.Count(), c.cleared ? 0 : 1);
    EXPECT_EQ(Term(ors, 1), c.cleared ? "" : "keep1");
    EXPECT_EQ(Term(ands, 1), c.cleared ? "" : "keep2");
    EXPECT_EQ(keys.tones.size(), c.tones);
    for (const auto& t : keys.tones) EXPECT_EQ(t.first, 50);
    EXPECT_EQ(moved, c.found);
    if (c.found) {
      EXPECT_EQ(bottom, 31 + 22);  // Dora, the first entry after the view
    }
    if (c.modeAfter == 2 && !c.found) {
      EXPECT_EQ(bottom, 23);
      EXPECT_EQ(con.RecordBuffer(1).substr(0, 8), "filler 7");  // nothing was read
    }
  }
}

TEST_F(MultiSearchTest, TermEntryAndThenOr) {
  PaintView();
  const CellGrid before = con.Cells();
  keys.Keys({"+"});
  for (const char* line : {"KEEPER", "   ", "", "Smith",
                           "\x9a"
                           "BER",
                           ""}) {
    keys.Type(line);
    keys.Keys({key::kEnter});
  }
  SetTerms(0, {}, {});
  const int64_t bottom = Run(23, ContinueSearch::kAsk);
  EXPECT_EQ(Mode(), 3);
  ASSERT_EQ(ands.Count(), 2);
  EXPECT_EQ(Term(ands, 1), "keeper");
  EXPECT_EQ(ands.Used()[0].Shown(), "KEEPER");  // kept as typed beside the folded form
  EXPECT_EQ(Term(ands, 2), "   ");              // blanks only: a term, not the end of the list
  ASSERT_EQ(ors.Count(), 2);
  EXPECT_EQ(Term(ors, 1), "smith");
  EXPECT_EQ(Term(ors, 2), "uber");  // folded: \x9a is \xdc, whose base letter is u
  // Fay is the only entry with "keeper", three blanks in a row and "smith"; her last AND hit,
  // the blanks before "indented", lies in the second half of her text.
  EXPECT_TRUE(moved);
  EXPECT_EQ(bottom, 46);
  EXPECT_EQ(con.Cells(), before);

  const CellGrid* andEntry = PollShowing("AND:");
  ASSERT_NE(andEntry, nullptr);
  EXPECT_EQ(GridText(*andEntry, 5, 10, 64),
            "AND: Enter text strings, end by <Enter> only" + std::string(11, ' '));
  EXPECT_EQ(GridColors(*andEntry, 5, 10, 53), "0/7");
  const CellGrid* orEntry = PollShowing("OR:");
  ASSERT_NE(orEntry, nullptr);
  EXPECT_EQ(GridText(*orEntry, 5, 10, 64),
            "OR: Enter text strings, end by <Enter> only" + std::string(12, ' '));
  // The term being typed echoes in black on the face, on a blanked row 6.
  const CellGrid& typing = keys.atPoll.at(keys.atPoll.size() - 2);  // "\x9a" "BER" typed
  EXPECT_EQ(GridText(typing, 6, 10, 64),
            "\x9a"
            "BER" +
                std::string(51, ' '));
  EXPECT_EQ(GridColors(typing, 6, 10, 13), "0/7");
}

TEST_F(MultiSearchTest, TwentyTermsEndTheListWithoutAnEmptyLine) {
  keys.Keys({"2"});
  for (int k = 1; k <= 20; ++k) {
    keys.Type("t" + std::to_string(k));
    keys.Keys({key::kEnter});
  }
  SetTerms(0, {}, {});
  Run(23, ContinueSearch::kAsk);  // a further line would be asked of an empty script and throw
  EXPECT_EQ(ands.Count(), 20);
  EXPECT_EQ(Term(ands, 20), "t20");
  EXPECT_EQ(ors.Count(), 0);
  EXPECT_FALSE(moved);
}

TEST_F(MultiSearchTest, ScanFindsAndPlacesTheEntry) {
  struct Case {
    const char* what;
    int mode;
    std::initializer_list<const char*> ors, ands;
    int64_t bottom, bottomAfter;
    std::string recordAfter;  // the start of RecordBuffer afterwards
  } cases[] = {
      {"hit in the first half: NAME: record on row 1", 1, {"dora"}, {}, 23, 31 + 22, "NAME: Ed"},
      {"hit in the second half: last record on row 23", 1, {"quokka"}, {}, 23, 42, "NAME: Fay"},
      {"the entry right after the view is tested first", 1, {"common"}, {}, 30, 53, "NAME: Ed"},
      {"an entry straddling the view waits for the second pass",
       1,
       {"common"},
       {},
       23,
       53,
       "NAME: Ed"},
      {"the second pass takes the first entry of the file",
       1,
       {"common"},
       {},
       31,
       4 + 22,
       "NAME: Carl"},
      {"the straddling entry is found in the second pass",
       1,
       {"straddle"},
       {},
       23,
       10 + 22,
       "NAME: Dora"},
      {"an entry near the end: the view reaches past the file",
       1,
       {"gus"},
       {},
       23,
       47 + 22,
       "NAME: Hal"},
      {"the last entry, first half", 1, {"hal"}, {}, 23, 51 + 22, "zebra keeper"},
      {"the last entry, second half: the file's last record",
       2,
       {},
       {"zebra"},
       23,
       60,
       "zebra keeper"},
      {"a term across two records, joined by one blank",
       2,
       {},
       {"smith lab"},
       23,
       43 + 22,
       "NAME: Gus"},
      {"leading blanks of a record stay", 2, {}, {"group   indented"}, 23, 46, "NAME: Gus"},
      {"no AND terms: the first complete entry after the view", 2, {}, {}, 23, 53, "NAME: Ed"},
      {"no choice yet: likewise", 0, {}, {}, 23, 53, "NAME: Ed"},
      {"small letters name: start no entry", 2, {}, {}, 60, 4 + 22, "NAME: Carl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetTerms(c.mode, c.ors, c.ands);
    keys.tones.clear();
    EXPECT_EQ(Run(c.bottom, ContinueSearch::kContinue), c.bottomAfter);
    EXPECT_TRUE(moved);
    EXPECT_TRUE(keys.tones.empty());
    EXPECT_EQ(con.RecordBuffer(1).substr(0, c.recordAfter.size()), c.recordAfter);
    EXPECT_FALSE(con.AtEndOfFile(1));
  }
}

TEST_F(MultiSearchTest, EnterGoesFromEntryToEntryAndWrapsOnce) {
  SetTerms(2, {}, {"keeper"});
  // Ed and Fay end with their hits on row 23; then Hal, the last entry; then round to Ed.
  int64_t bottom = 23;
  for (int64_t expected : {42, 46, 60, 42}) {
    bottom = Run(bottom, ContinueSearch::kContinue);
    EXPECT_EQ(bottom, expected);
  }
}

TEST_F(MultiSearchTest, NothingFoundShowsTheMessageAndLeavesTheView) {
  struct Case {
    const char* what;
    int mode;
    std::initializer_list<const char*> ors, ands;
  } cases[] = {
      {"mode 1 without OR terms", 1, {}, {}},
      {"mode 3 without OR terms", 3, {}, {"common"}},
      {"terms that no entry holds together", 3, {"dora"}, {"quokka"}},
      {"a term over two records that the leading blanks keep apart", 2, {}, {"group indented"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PaintView();
    const CellGrid before = con.Cells();
    SetTerms(c.mode, c.ors, c.ands);
    keys.tones.clear();
    keys.atTone.clear();
    EXPECT_EQ(Run(27, ContinueSearch::kContinue), 27);
    EXPECT_FALSE(moved);
    ASSERT_EQ(keys.tones.size(), 1u);
    EXPECT_EQ(keys.tones[0].first, 50);
    EXPECT_DOUBLE_EQ(keys.tones[0].second, 1 / 18.2);
    const CellGrid& shown = keys.atTone[0];
    EXPECT_EQ(GridText(shown, 4, 10, 64),
              " text strings not found...                             ");
    EXPECT_EQ(GridColors(shown, 4, 10, 64), "0/7");
    EXPECT_EQ(con.RecordBuffer(1).substr(0, 9), "filler 27");
    EXPECT_EQ(con.Cells(), before);
  }
}

TEST_F(MultiSearchTest, AViewPastTheEndRestartsFromTheFirstPage) {
  PaintView();
  const CellGrid before = con.Cells();
  // Found again from the first page: one message, then the same entry.
  SetTerms(1, {"gus"}, {});
  EXPECT_EQ(Run(47 + 22, ContinueSearch::kContinue), 47 + 22);
  EXPECT_TRUE(moved);
  ASSERT_EQ(keys.tones.size(), 1u);
  EXPECT_EQ(GridText(keys.atTone[0], 4, 10, 64),
            " text strings not found...                             ");
  EXPECT_EQ(GridText(keys.atTone[0], 3, 10, 64), std::string(55, ' '));  // the panel is open
  EXPECT_EQ(con.Cells(), before);

  // Nothing found: two messages, the second straight over the view, and the first page.
  SetTerms(1, {"nobody"}, {});
  keys.tones.clear();
  keys.atTone.clear();
  EXPECT_EQ(Run(47 + 22, ContinueSearch::kContinue), 23);
  EXPECT_TRUE(moved);
  ASSERT_EQ(keys.tones.size(), 2u);
  const CellGrid& second = keys.atTone[1];
  EXPECT_EQ(GridText(second, 4, 10, 64), " text strings not found...                             ");
  EXPECT_EQ(GridColors(second, 4, 10, 64), "0/1");  // on the view's background
  EXPECT_EQ(GridText(second, 3, 1, 80), test::RowText(con, 3));
  EXPECT_EQ(con.Cells(), before);  // the second close removes that message too
  EXPECT_EQ(con.RecordBuffer(1).substr(0, 9), "filler 23");
}

// Directories of their own: where entries start, one without any, and the middle of an entry.
TEST(MultiSearchSmallDirectoryTest, EntryStartsAndTheHalfwayMark) {
  auto marked = [](std::initializer_list<std::pair<int, const char*>> marks) {
    auto lines = test::Filler(40);
    for (const auto& [n, text] : marks) lines[size_t(n - 1)] = text;
    return lines;
  };
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    const char* andTerm;  // nullptr: none
    int64_t bottomAfter;  // 0: not found
  } cases[] = {
      {"no NAME: line at all", test::Filler(40), nullptr, 0},
      {"only small letters", marked({{30, "name: x"}, {34, "Name: y"}}), nullptr, 0},
      {"NAME: closing a longer word, or after other text",
       marked({{30, "Mrs SURNAME: Example"}, {34, "and then NAME: Other"}}), nullptr, 30 + 22},
      // "name: ab cd " is 12 long: a hit at 5 lies in the first half, one at 6 does not.
      {"just before the middle", marked({{30, "NAME: ab"}, {31, "cd"}, {32, "NAME: z"}}), ": a",
       30 + 22},
      {"at the middle", marked({{30, "NAME: ab"}, {31, "cd"}, {32, "NAME: z"}}), " ab", 31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    std::string bytes;
    for (const auto& l : c.lines) bytes += test::Records({l});
    dir.Write("RAVELO-D.RND", bytes);
    HeadlessBackend keys;
    Console con(keys, dir.path());
    con.OpenRecordFile("RAVELO-D.RND", 1, 80);
    TermSet ors, ands;
    if (c.andTerm) ands.Add(Query(c.andTerm));
    SearchState search(ors, ands);
    search.mode = SearchMode::kAnd;
    const ViewMove to = MultiSearch(con, search, 23, ContinueSearch::kContinue, 0.001f);
    EXPECT_EQ(to, c.bottomAfter ? ViewMove(c.bottomAfter) : std::nullopt);
    EXPECT_EQ(keys.tones.size(), c.bottomAfter ? 0u : 1u);
  }
}

}  // namespace
}  // namespace ravelo
