// With search keys beside the record file, the entry searches look for the terms in the keys a
// block at a time and skip the entries that cannot pass, and skip ahead past the entries the
// search index rules out; their results must be those of testing every entry on its keys, record
// by record. Random UTF-8 directories (names in several scripts, so that keys hold spellings
// beside the line as written) are imported, and F5, --all/--any, the filter's count and --find's
// single text are compared with that plain test, as the machine runs them and with blocks short
// and long, read alone or by helper threads, with the index whole, damaged or missing, skipping
// ahead from a record on or as in a large directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "records/record_file.h"
#include "records/search_index.h"
#include "records/search_index_layout.h"
#include "records/search_keys_file.h"
#include "search/block_prefetch.h"
#include "search/block_scan.h"
#include "search/entry_candidates.h"
#include "search/entry_find.h"
#include "search/filter_dialog.h"
#include "search/multi_search.h"
#include "search/scan_spread.h"
#include "search_fixture.h"
#include "ui/layout.h"

namespace ravelo {
namespace {

using test::Spread;
using test::SpreadFor;

const Spread kSpreads[] = {
    {"as on this machine", ProgramScanSpread()},
    {"reading alone, blocks of 7 records", {0, 560, 0}},
    {"three helpers from the first block, blocks of 7 records", {3, 560, 0}},
    {"reading alone, blocks of 300 records", {0, 24000, 0}},
    {"two helpers after one block of 512 records", {2, 40960, 1}},
};

// How the index's skips are made: as in a large directory (never, in these small ones), from
// the next record let through a record on, looking back a few records only (so that entries
// that began before are read on to), or further.
const CandidateSkip kSkips[] = {ProgramCandidateSkip(), {1, 4}, {1, 40}, {30, 200}};

struct SkipFor {
  explicit SkipFor(const CandidateSkip& s) : was(ProgramCandidateSkip()) {
    ProgramCandidateSkip() = s;
  }
  ~SkipFor() { ProgramCandidateSkip() = was; }
  CandidateSkip was;
};

// Words of the lines; the terms below find them as written, folded, or by a spelling only the
// keys hold (mueller, strasse, kudryashov).
const char* kWords[] = {"alpha",    "Beta",   "gamma", "delta", "Müller", "Straße",
                        "Кудряшов", "莫言",   "Ελένη", "Næss",  "café",   "hydrology",
                        "x",        "of the", "",      "Yılmaz"};
struct Term {
  std::string typed, written;
};
const Term kTerms[] = {
    {"alpha", ""},  {"gamma d", ""},  {"hydrology", ""},  {"mueller", ""},
    {"muller", ""}, {"strasse", ""},  {"kudryashov", ""}, {"Kudrasov", "Кудряшов"},
    {"mo", "莫"},   {"mo yan", ""},   {"elene", "ελενη"}, {"naess", ""},
    {"yilmaz", ""}, {"cafe", ""},     {"name:", ""},      {"zz", ""},
    {"a b", ""},    {"e", ""},        {"ta", ""},         {"\x7f", "😀"},
    {"  ", ""},     {"of the x", ""},
};

struct KeysScanEquivalence : test::SearchFixture {
  std::mt19937 rng{20261231};
  int Pick(int n) { return int(rng() % unsigned(n)); }
  std::vector<std::string> records;  // the record file's records, for the entry marks

  // Entries of a few lines, "NAME:" at times inside a line, across two records or in small letters,
  // now and then one entry of a thousand lines, imported so that the keys are built.
  void Import(int lines) {
    const int rare = 1 + Pick(3) * Pick(60);
    const int longFrom = Pick(2) ? Pick(lines) : lines, longTo = longFrom + 1000;
    std::string text;
    for (int k = 0; k < lines; ++k) {
      std::string line;
      const int kind = k > longFrom && k < longTo ? 8 + Pick(32) : Pick(30);
      if (kind < 5) line = "NAME: ";
      if (kind == 5) line = "a NAME: in the line ";
      if (kind == 6) line = "name: small ";
      // "NAME:" across two records' bytes, which starts no entry.
      if (kind == 7) line = std::string(78, 'v') + "NA\nME: across ";
      for (int w = Pick(6); w > 0; --w) {
        line += Pick(rare) == 0 ? std::string(kWords[Pick(std::size(kWords))]) + ' '
                                : "w" + std::to_string(Pick(40)) + ' ';
      }
      text += line + "\n";
    }
    dir.Write(kSourceFileName, text);
    ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(con, Rebuild::kAlways), ImportResult::kReady);
    // The index whole, a byte of its rows flipped (a damaged block lets its granules through),
    // a byte of its entry marks flipped (the records of that block are read for theirs), or
    // missing. The marks lie before the directory of the one segment and the trailer.
    const std::string index = dir.Read(kIndexFileName);
    const int marks =
        int(index_layout::MarksBytes(uint64_t(std::count(text.begin(), text.end(), '\n'))));
    switch (Pick(4)) {
      case 1: {
        std::string flipped = index;
        flipped[size_t(Pick(int(index.size() / 2)))] ^= 0x40;
        dir.Write(kIndexFileName, flipped);
        break;
      }
      case 3: {
        std::string flipped = index;
        flipped[index.size() - 112 - 16 - 1 - size_t(Pick(marks))] ^= 0x40;
        dir.Write(kIndexFileName, flipped);
        break;
      }
      case 2:
        std::filesystem::remove(dir.path() / kIndexFileName);
        break;
    }
    SearchKeys keys(con);
    ASSERT_EQ(keys.Open(), KeysState::kUsable);
    records.clear();
    for (int64_t n = 1; n <= keys.Lines(); ++n) {
      con.ReadRecord(kRecordFile, n);
      records.push_back(con.RecordBuffer(kRecordFile));
    }
  }

  bool IsMark(int64_t n) const {
    return n >= 1 && n <= int64_t(records.size()) &&
           records[size_t(n - 1)].find("NAME:") != std::string::npos;
  }

  // The multi-search's run on the keys, one record at a time; kFound, kNotFound or kPastEnd as
  // 0, 1, 2.
  int PlainRun(int64_t& bottomLine, const EntryMatcher& test) {
    SearchKeys keys(con);
    EXPECT_EQ(keys.Open(), KeysState::kUsable);
    const int64_t last = int64_t(records.size());
    if (bottomLine > last) return 2;
    int64_t blockStart = 0;
    bool wrapped = false;
    EntryKeys entry;
    std::string recordKeys;
    auto passes = [&](int64_t end, int64_t& bottom) {
      int hit = 0;
      if (!test.PassesKeys(entry, hit)) return false;
      bottom = 2 * int64_t(hit) < int64_t(entry.written.size()) ? blockStart + 22 : end - 1;
      return true;
    };
    for (int64_t n = bottomLine + 1;; ++n) {
      if (n > last) {
        if (blockStart > 0 && passes(n, bottomLine)) return 0;
        blockStart = 0;
        entry.Clear();
        if (wrapped) return 1;
        wrapped = true;
        n = 0;
        continue;
      }
      if (IsMark(n)) {
        if (blockStart > 0 && passes(n, bottomLine)) return 0;
        blockStart = n;
        entry.Clear();
      }
      if (blockStart > 0) {
        keys.Keys(n, recordKeys);
        entry.Add(recordKeys);
      }
    }
  }

  // The entries, header block included, that pass the test on their keys, as "first-end".
  std::vector<std::string> PlainFind(const EntryMatcher& test) {
    SearchKeys keys(con);
    EXPECT_EQ(keys.Open(), KeysState::kUsable);
    std::vector<std::string> found;
    const int64_t last = int64_t(records.size());
    std::string recordKeys;
    for (int64_t first = 1; first <= last;) {
      int64_t end = first + 1;
      while (end <= last && !IsMark(end)) ++end;
      EntryKeys entry;
      for (int64_t n = first; n < end; ++n) {
        keys.Keys(n, recordKeys);
        entry.Add(recordKeys);
      }
      int hit = 0;
      if (test.PassesKeys(entry, hit))
        found.push_back(std::to_string(first) + "-" + std::to_string(end));
      first = end;
    }
    return found;
  }

  // The entries, header block included, one of whose records holds the term on its keys (as
  // --find's text is looked for: record by record, never across two).
  std::vector<std::string> PlainFindText(const Term& term) {
    TermSet ors, ands;
    ors.Add(Query(term.typed, term.written));
    SearchState search(ors, ands);
    search.mode = SearchMode::kOr;
    const EntryMatcher test(search);
    SearchKeys keys(con);
    EXPECT_EQ(keys.Open(), KeysState::kUsable);
    std::vector<std::string> found;
    const int64_t last = int64_t(records.size());
    std::string recordKeys;
    for (int64_t first = 1; first <= last;) {
      int64_t end = first + 1;
      while (end <= last && !IsMark(end)) ++end;
      bool holds = false;
      for (int64_t n = first; n < end && !holds; ++n) {
        EntryKeys record;
        keys.Keys(n, recordKeys);
        record.Add(recordKeys);
        int hit = 0;
        holds = test.PassesKeys(record, hit);
      }
      if (holds) found.push_back(std::to_string(first) + "-" + std::to_string(end));
      first = end;
    }
    return found;
  }

  // What FindEntries finds, as it reads the records and as a count that takes the entries'
  // starts from the index's marks instead (the same).
  std::vector<std::string> Found(EntryQuery q) {
    std::vector<std::string> found[2];
    for (const bool count : {false, true}) {
      q.countOnly = count;
      FindEntries(con, q, [&](const Entry& e) {
        found[count].push_back(std::to_string(e.first) + "-" + std::to_string(e.end));
        return true;
      });
    }
    EXPECT_EQ(found[1], found[0]) << "counted";
    return found[0];
  }

  // Up to `most` terms picked from kTerms; at times twenty that share their letters.
  std::vector<Term> Terms(int most) {
    std::vector<Term> t(size_t(Pick(most + 1)));
    for (Term& term : t) term = kTerms[Pick(std::size(kTerms))];
    return t;
  }
};

TEST_F(KeysScanEquivalence, EntrySearchesFindWhatTheirTestOnEveryEntryFinds) {
  for (int round = 0; round < 10; ++round) {
    Import(200 + Pick(2500));
    const int64_t lines = int64_t(records.size());
    for (const Spread& spread : kSpreads) {
      SCOPED_TRACE(spread.what);
      SpreadFor in(spread.spread);
      for (int probe = 0; probe < 6; ++probe) {
        SkipFor skip(kSkips[Pick(std::size(kSkips))]);
        const std::vector<Term> o = Terms(Pick(4) == 0 ? 20 : 3);
        const std::vector<Term> a = Terms(Pick(4) == 0 ? 20 : 3);
        TermSet ors, ands;
        EntryQuery q;
        for (const Term& t : o) {
          ors.Add(Query(t.typed, t.written));
          q.any.push_back(t.typed);
          q.anyWritten.push_back(t.written);
        }
        for (const Term& t : a) {
          ands.Add(Query(t.typed, t.written));
          q.all.push_back(t.typed);
          q.allWritten.push_back(t.written);
        }
        SearchState search(ors, ands);
        search.mode = SearchMode(Pick(5));
        const EntryMatcher test(search);
        const std::string what = "round " + std::to_string(round) + ", probe " +
                                 std::to_string(probe) + ", mode " +
                                 std::to_string(int(search.mode));

        // F5 from a random view, with a second run when the view lay past the end.
        const int64_t bottom = 23 + Pick(int(lines) + 30);
        int64_t plainBottom = bottom;
        int end = PlainRun(plainBottom, test);
        int notFound = end != 0;
        bool moved = end == 0;
        if (end == 2) {
          plainBottom = 23;
          end = PlainRun(plainBottom, test);
          notFound += end != 0;
          moved = true;
        }
        const size_t tones = keys.tones.size();
        const ViewMove to = MultiSearch(con, search, bottom, ContinueSearch::kContinue, kQuick);
        EXPECT_EQ(to.has_value(), moved) << what;
        EXPECT_EQ(to.value_or(bottom), moved ? plainBottom : bottom) << what;
        EXPECT_EQ(int(keys.tones.size() - tones), notFound) << what;
        // The entries of the search state, which N looks back through.
        std::vector<std::string> passing;
        FindEntries(con, search, [&](const Entry& e) {
          passing.push_back(std::to_string(e.first) + "-" + std::to_string(e.end));
          return true;
        });
        EXPECT_EQ(passing, PlainFind(test)) << what;

        // --find with one text.
        const Term& one = kTerms[Pick(std::size(kTerms))];
        EntryQuery text;
        text.text = one.typed;
        text.written = one.written;
        EXPECT_EQ(Found(text), PlainFindText(one)) << what << ", --find " << one.typed;

        // --all and --any (the mode they give), and the filter's count of its AND texts.
        if (q.all.empty() && q.any.empty()) continue;
        search.mode = q.all.empty()   ? SearchMode::kOr
                      : q.any.empty() ? SearchMode::kAnd
                                      : SearchMode::kAndPlusOr;
        if (search.mode == SearchMode::kAndPlusOr && Pick(2)) {
          q.either = true;
          search.mode = SearchMode::kAndSlashOr;
        }
        const std::vector<std::string> want = PlainFind(EntryMatcher(search));
        EXPECT_EQ(Found(q), want) << what;
        if (!q.any.empty()) continue;
        EXPECT_EQ(CountHolding(con, q.all, {}, q.allWritten), int64_t(want.size())) << what;
      }
    }
    con.CloseFile();
  }
}

}  // namespace
}  // namespace ravelo
