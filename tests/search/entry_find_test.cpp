/*
 * Runs FindEntries over record files and compares the entries it hands to its taker, and the count
 * it returns, with the expected ones. A fixture opens a ten-line directory, and its Find turns
 * each entry into a short string, so a test case is one query and one list. The later tests
 * replace that directory with generated ones: one changes the file from inside the taker, the
 * other works out the expected list by a slow reading of the same lines. Queries come in two
 * kinds, a single text sought record by record, and terms tested on the whole joined entry.
 */
#include "search/entry_find.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "charset/fold.h"
#include "records/record_file.h"
#include "search/block_scan.h"
#include "search_fixture.h"

namespace ravelo {
namespace {

// A header of two lines, then three entries; the last ends with the file. \x9a is Ü, \x82 é.
std::vector<std::string> Directory() {
  return {
      "Staff list 2026",        // 1: the header block
      "kept by the office",     // 2
      "NAME: Ann Smith",        // 3: Ann
      "  hydrology professor",  // 4
      "",                       // 5
      "NAME: Bob M\x9aLLER",    // 6: Bob
      "  statistics",           // 7
      "  smith road",           // 8
      "NAME: Cy Caf\x82",       // 9: Cy, the last entry
      "  hydrology lecturer",   // 10
  };
}

struct EntryFindTest : test::SearchFixture {
  EntryFindTest() { OpenRecords(Directory()); }

  // The entries found, as "first-end" record numbers.
  std::vector<std::string> Find(const EntryQuery& q) {
    // The end is one past the last record: Ann's entry fills records 3, 4 and 5 and is written
    // "3-6", and the last entry, records 9 and 10, is "9-11".
    std::vector<std::string> found;
    const int64_t count = FindEntries(con, q, [&](const Entry& e) {
      found.push_back(std::to_string(e.first) + "-" + std::to_string(e.end));
      return true;
    });
    // The returned count must agree with the number of calls to the taker, so each search made
    // through here checks both.
    EXPECT_EQ(count, int64_t(found.size()));
    return found;
  }
};

using Found = std::vector<std::string>;

TEST_F(EntryFindTest, TheTextFindsEachEntryOnceInFileOrder) {
  const struct {
    const char* what;
    std::string text;
    Found want;
  } cases[] = {
      {"a hit on a NAME: line and one inside an entry", "smith", {"3-6", "6-9"}},
      {"the header block is an entry of its own", "OFFICE", {"1-3"}},
      {"the last entry ends with the file", "lecturer", {"9-11"}},
      {"every NAME: line, each entry once", "name:", {"3-6", "6-9", "9-11"}},
      {"two hits in one entry give it once", "hydrology", {"3-6", "9-11"}},
      {"case and accents folded in the records", "muller", {"6-9"}},
      {"case and accents folded in the text", "caf\x90", {"9-11"}},
      {"blanks are part of the text", "  smith", {"6-9"}},
      {"a text across two records is not a hit", "statistics   smith", {}},
      {"nothing", "zyzzyva", {}},
      {"a hit in record 1", "list", {"1-3"}},
      {"longer than a record", std::string(81, 'x'), {}},
  };
  // The query's term lists stay empty here, so the text alone decides. The text of 81 characters
  // cannot fit in a record of 80 and must give an empty result.
  for (const auto& c : cases) {
    EntryQuery q;
    q.text = c.text;
    EXPECT_EQ(Find(q), c.want) << c.what;
  }
}

// Terms are sought in the entry's records joined together, so they may cross a record's end.
// "statistics   smith" is found in 6-9 because the joining blank and the two leading blanks of "
// smith road" make three. The same three blanks follow each NAME: line's text, but the header has
// no such run, so the blank term leaves 1-3 out.
TEST_F(EntryFindTest, TheTermsTestWholeEntriesInTheFourModes) {
  const struct {
    const char* what;
    std::vector<std::string> all, any;
    bool either;
    Found want;
  } cases[] = {
      {"any term (OR)", {}, {"statistics", "lecturer"}, false, {"6-9", "9-11"}},
      {"every term (AND)", {"hydrology", "PROFESSOR"}, {}, false, {"3-6"}},
      {"every AND term and an OR term",
       {"hydrology"},
       {"lecturer", "smith"},
       false,
       {"3-6", "9-11"}},
      {"every AND term or an OR term",
       {"hydrology", "professor"},
       {"statistics"},
       true,
       {"3-6", "6-9"}},
      {"an AND term the header holds", {"office"}, {}, false, {"1-3"}},
      {"terms folded, as typed", {"M\x9aller"}, {"zzz"}, false, {}},
      {"terms folded, as typed, found", {"M\x9aller"}, {}, false, {"6-9"}},
      {"records joined by one blank", {"statistics   smith"}, {}, false, {"6-9"}},
      {"a term of blanks only reads every entry", {"   "}, {}, false, {"3-6", "6-9", "9-11"}},
      {"the last entry is found", {"cafe", "lecturer"}, {}, false, {"9-11"}},
  };
  for (const auto& c : cases) {
    EntryQuery q;
    q.all = c.all;
    q.any = c.any;
    q.either = c.either;
    EXPECT_EQ(Find(q), c.want) << c.what;
  }
}

TEST_F(EntryFindTest, ATakerThatDeclinesEndsTheSearch) {
  EntryQuery q;
  q.text = "name:";
  int taken = 0;
  // The entry at which the taker declines still counts: the first call returns true, the second
  // returns false, and the result is 2.
  EXPECT_EQ(FindEntries(con, q, [&](const Entry&) { return ++taken < 2; }), 2);
  EXPECT_EQ(taken, 2);
}

TEST_F(EntryFindTest, AFileCutShortOrGrownWhileItIsReadFailsAfterTheEntriesBefore) {
  // Entries of ten records over several blocks of the scan ahead of the reads.
  std::vector<std::string> lines;
  for (int k = 0; k < 5000; ++k) lines.push_back(k % 10 == 0 ? "NAME: x" : "line");
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  // Also imported, with keys and an index; a count takes where the entries start from the
  // index's marks, reading no record, and finds the change only at the end.
  const struct {
    bool cut, imported, countOnly;
  } cases[] = {{true, false, false}, {false, false, false}, {true, true, false},
               {false, true, false}, {true, true, true},    {false, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cut ? "cut" : "grown") + (c.imported ? ", imported" : "") +
                 (c.countOnly ? ", counted" : ""));
    con.CloseFile();
    if (c.imported) {
      dir.Write(kSourceFileName, text);
      ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(con, Rebuild::kAlways), ImportResult::kReady);
    } else {
      OpenRecords(lines);
    }
    std::vector<std::string> more = lines;
    // Cutting leaves 2000 records, growing makes 6000; the added ones are plain lines and start no
    // new entry.
    more.resize(c.cut ? 2000 : 6000, "line");
    EntryQuery q;
    q.all = {"x"};
    q.countOnly = c.countOnly;
    int64_t taken = 0;
    EXPECT_THROW(FindEntries(con, q,
                             [&](const Entry&) {
                               // The file is rewritten once, at the first entry taken, so the
                               // search is already under way when its length changes.
                               if (++taken == 1) dir.Write("RAVELO-D.RND", test::Records(more));
                               return true;
                             }),
                 ConsoleError);
    EXPECT_GE(taken, 1);
    // A cut file has 2000 / 10 = 200 entries left to read. A count that takes entry starts from
    // the index may still reach all 500 before it notices, and a grown file keeps its 500.
    EXPECT_LE(taken, c.cut && !c.countOnly ? 200 : 500);
  }
}

// The block scan ahead of the reads against a plain reading of every record, on random
// directories over several of its blocks: entries that start or end at a block's edge, a last
// entry cut by a partial record, long stretches without "NAME:".
TEST_F(EntryFindTest, FindsWhatAPlainReadingOfEveryRecordFinds) {
  // The fixed seed lets a failing round be repeated.
  std::mt19937 rng(20261225);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  // \232 and \220 are the bytes \x9a and \x90 in octal, Ü and É, which must fold to match "muller"
  // and "cafe" below.
  static const char* words[] = {"alpha", "Beta", "gamma", "M\232ller", "caf\220", "x", "  "};
  static const char* asked[] = {"alpha", "beta g", "muller", "cafe", "name:", "a  ", "zzz"};
  for (int round = 0; round < 12; ++round) {
    std::vector<std::string> lines;
    const int records = 1000 + pick(6000);
    // Ranges from 1 to 1 + 2 * 59 = 119. At 1, pick(1) is always 0 and every record starts an
    // entry.
    const int spread = 1 + pick(3) * pick(60);  // how far apart the entries are, on average
    for (int k = 0; k < records; ++k) {
      std::string line = pick(spread) == 0 ? "NAME: " : "";
      for (int w = pick(5); w > 0; --w) {
        line += pick(30) == 0 ? words[pick(std::size(words))] : "w" + std::to_string(pick(40));
        line += ' ';
      }
      lines.push_back(line.substr(0, 80));
    }
    std::string bytes = test::Records(lines);
    // These 11 bytes hold both "NAME:" and a word that is asked for, so reading them as a record
    // would add an entry the expected list lacks.
    if (pick(2)) bytes += "NAME: alpha";  // a partial record: not part of the directory
    con.CloseFile();
    dir.Write("RAVELO-D.RND", bytes);
    con.OpenRecordFile("RAVELO-D.RND", 1, 80);

    // The entries by the plain rule, and the folded text of each.
    std::vector<std::pair<int64_t, int64_t>> entries;
    for (int64_t n = 1; n <= records; ++n) {
      // Record 1 opens an entry even without "NAME:", so entries.back() below always has an entry
      // to extend.
      if (n == 1 || lines[size_t(n - 1)].find("NAME:") != std::string::npos) {
        entries.push_back({n, n + 1});
      } else {
        entries.back().second = n + 1;
      }
    }
    for (int probe = 0; probe < 6; ++probe) {
      EntryQuery q;
      TermSet ors, ands;
      SearchState state(ors, ands);
      const bool single = pick(2);
      if (single) {
        q.text = asked[pick(std::size(asked))];
      } else {
        // Gives one to three AND terms, while the next line gives none to two OR terms, so a query
        // by terms is never empty.
        for (int k = pick(3); k >= 0; --k) q.all.push_back(asked[pick(std::size(asked))]);
        for (int k = pick(3); k > 0; --k) q.any.push_back(asked[pick(std::size(asked))]);
        // Either is set only when there are OR terms; the mode below must say the same as the
        // query's fields, or the two sides would test different rules.
        q.either = !q.any.empty() && pick(2);
        state.mode = q.any.empty() ? SearchMode::kAnd
                     : q.either    ? SearchMode::kAndSlashOr
                                   : SearchMode::kAndPlusOr;
        for (const std::string& t : q.all) ands.Add(Query(t));
        for (const std::string& t : q.any) ors.Add(Query(t));
      }
      // Made after the terms and mode are filled in. For a single text they stay unset, and the
      // matcher is not asked.
      const EntryMatcher matcher(state);
      Found want;
      for (const auto& [first, end] : entries) {
        bool passes = false;
        std::string text;
        for (int64_t n = first; n < end; ++n) {
          const std::string record = test::Records({lines[size_t(n - 1)]});
          // Each record is folded and searched alone, so a text that runs from one record into the
          // next does not pass, unlike a term.
          if (single) passes = passes || Folded(record).find(Folded(q.text)) != std::string::npos;
          CollectEntryRecord(record, text);
        }
        int hit = 0;
        if (!single) passes = matcher.Passes(text, hit);
        if (passes) want.push_back(std::to_string(first) + "-" + std::to_string(end));
      }
      EXPECT_EQ(Find(q), want) << "round " << round << ", probe " << probe;
    }
  }
}

}  // namespace
}  // namespace ravelo
