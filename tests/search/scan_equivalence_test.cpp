// The searches skip ahead with a block scan of the file; their results must be those of the plain
// record-by-record scans. Random directories over a few blocks (a partial last record at times)
// are searched from random views by both, and every result that the browser reads is compared:
// the view, the text, the found position, the record buffer and the end-of-file state. Each runs
// as the machine runs it, and again with the blocks read and filtered by helper threads, blocks
// of a few records so that the hand-over in file order is put to work on files of a few blocks.
#include <gtest/gtest.h>

#include <random>

#include "charset/fold.h"
#include "search/block_prefetch.h"
#include "search/block_scan.h"
#include "search/multi_search.h"
#include "search/scan_spread.h"
#include "search/search_fixture.h"
#include "search/single_search.h"
#include "ui/layout.h"

namespace ravelo {
namespace {

using test::SearchFixture;
using test::Spread;
using test::SpreadFor;

// The single search's scan, one record at a time.
int64_t PlainFind(Console& con, std::string_view text, int64_t bottomLine, int& pos) {
  bool wrapped = false;
  for (int64_t n = bottomLine;;) {
    con.ReadRecord(1, ++n);
    std::string folded;
    FoldInto(con.RecordBuffer(1), folded);
    const size_t at = folded.find(text);
    if (at != std::string::npos) {
      pos = int(at) + 1;
      return n;
    }
    if (con.AtEndOfFile(1)) {
      if (wrapped) return -1;
      wrapped = true;
      n = 0;
    }
  }
}

// The multi-search's run, one record at a time; kFound, kNotFound or kPastEnd as 0, 1, 2.
int PlainRun(Console& con, int64_t& bottomLine, const EntryMatcher& test) {
  con.ReadRecord(1, bottomLine);
  int64_t n = bottomLine, blockStart = 0;
  bool wrapped = false;
  std::string text;
  auto place = [&](int hit) {
    bottomLine = int64_t(2 * int64_t(hit) < int64_t(text.size()) ? blockStart + 22 : n - 1);
  };
  for (;;) {
    if (con.AtEndOfFile(1)) return 2;
    con.ReadRecord(1, ++n);
    const bool pastEnd = con.AtEndOfFile(1);
    const std::string record = con.RecordBuffer(1);
    int hit = 0;
    if (record.find("NAME:") != std::string::npos) {
      if (blockStart == 0) {
        blockStart = n;
        text.clear();
      } else {
        if (test.Passes(text, hit)) {
          place(hit);
          return 0;
        }
        --n;
        blockStart = 0;
        text.clear();
      }
    }
    if (pastEnd) {
      if (blockStart > 0 && blockStart < n && test.Passes(text, hit)) {
        place(hit);
        con.ReadRecord(1, n - 1);
        return 0;
      }
      blockStart = 0;
      text.clear();
      if (wrapped) return 1;
      wrapped = true;
      n = 0;
      con.ReadRecord(1, 1);
      continue;
    }
    if (blockStart > 0) {
      std::string_view r = record;
      while (!r.empty() && r.back() == ' ') r.remove_suffix(1);
      std::string folded;
      FoldInto(r, folded);
      text += folded + ' ';
    }
  }
}

const Spread kSpreads[] = {
    {"as on this machine", ProgramScanSpread()},
    {"reading alone, blocks of 7 records", {0, 560, 0}},
    {"three helpers from the first block, blocks of 7 records", {3, 560, 0}},
    {"one helper after two blocks of 50 records", {1, 4000, 2}},
    {"eight helpers after one block of 13 records", {8, 1040, 1}},
};

struct ScanEquivalence : SearchFixture {
  std::mt19937 rng{20261223};
  int Pick(int n) { return int(rng() % unsigned(n)); }

  // Entries of a few lines: filler words, and now and then (how often differs from file to file,
  // so that searches also find nothing, or find only in the second pass) the words searched for;
  // "NAME:" at times inside a line, in small letters, or cut by the end of a record; lines of
  // blanks, lines cut at 80; at times one entry of thousands of lines; words with accented letters
  // in code page 437 (MÜller, cafÉ, Zoë, müller, in octal escapes), which the searches find by
  // their folded spelling.
  void RandomFile(int records) {
    static const char* words[] = {"alpha", "beta",      "Gamma",   "delta",  "x",
                                  "",      "  ",        "epsilon", "zeta",   "ETA",
                                  "theta", "M\232ller", "caf\220", "Zo\211", "m\201ller"};
    const int rare = 1 + Pick(3) * Pick(400);
    // At times an entry longer than the scanner's block of records, its terms in several blocks.
    const int longFrom = Pick(2) ? Pick(records) : records, longTo = longFrom + 1700 + Pick(2000);
    std::string bytes;
    for (int k = 0; k < records; ++k) {
      std::string line;
      const int kind = k > longFrom && k < longTo ? 8 + Pick(32) : Pick(40);
      if (kind < 6) line = "NAME: ";
      if (kind == 6) line = "a NAME: in the line ";
      if (kind == 7) line = "name: small ";
      for (int w = Pick(7); w > 0; --w) {
        line += Pick(rare) == 0 ? std::string(words[Pick(std::size(words))]) + ' '
                                : "w" + std::to_string(Pick(50)) + ' ';
      }
      if (Pick(30) == 0) line += std::string(90, 'q');
      line = line.substr(0, 80);
      line.resize(80, ' ');
      if (kind == 8) line = std::string(77, '-') + "NAM" + "E: not an entry" + std::string(65, ' ');
      bytes += line;
    }
    if (Pick(3) == 0) bytes += std::string(size_t(1 + Pick(79)), 'e');  // a partial record
    dir.Write("RAVELO-D.RND", bytes);
  }

  // The view and the record buffer after a search, and what it found: for the single search
  // whether it found the text, for the multi-search how many times it said it found nothing.
  struct After {
    int64_t bottom;
    int found;
    std::string buffer;
    bool atEnd;
    bool operator==(const After&) const = default;
  };
  After Now(int64_t bottom, int found) {
    return {bottom, found, con.RecordBuffer(1), con.AtEndOfFile(1)};
  }
};

TEST_F(ScanEquivalence, SingleSearchFindsWhatTheRecordScanFinds) {
  static const char* texts[] = {"alpha",   "gamma d", "eta", "a  ", "zeta x", "qqqq",    "e",
                                "nomatch", "name:",   "a n", "ta ", "muller", "cafe zo", "zoe"};
  for (const Spread& spread : kSpreads) {
    SCOPED_TRACE(spread.what);
    SpreadFor in(spread.spread);
    for (int round = 0; round < 40; ++round) {
      const int records = 100 + Pick(5000);
      RandomFile(records);
      con.OpenRecordFile("RAVELO-D.RND", 1, 80);
      for (int probe = 0; probe < 6; ++probe) {
        const std::string text = texts[Pick(std::size(texts))];
        const int64_t bottom = 23 + Pick(records + 30);
        int pos = 0;
        const int64_t hit = PlainFind(con, text, bottom, pos);
        if (hit < 0) con.ReadRecord(1, bottom);
        const After want = hit < 0 ? Now(bottom, 0) : Now(int64_t(hit), 1);

        Query searchText(text);
        const ViewMove to =
            SingleSearch(con, searchText, bottom, ContinueSearch::kContinue, kQuick);
        EXPECT_EQ(Now(to.value_or(bottom), to ? 1 : 0), want)
            << "round " << round << ", \"" << text << "\" from " << bottom;
      }
      con.CloseFile();
    }
  }
}

TEST_F(ScanEquivalence, MultiSearchFindsWhatTheRecordScanFinds) {
  static const char* terms[] = {"alpha",  "beta", "gam",   "ta d",   "a  ",      "elt",
                                "zzz",    "name", "a b",   "eta e",  "theta",    "  ",
                                "muller", "cafe", "zoe m", "ller c", "M\232LLER"};
  static const char* sharing[] = {"e",  "et",  "eta", "eta e", "eps", "epsilon",
                                  "w1", "w12", "w4",  "w49 ",  "the", "theta"};
  for (const Spread& spread : kSpreads) {
    SCOPED_TRACE(spread.what);
    SpreadFor in(spread.spread);
    for (int round = 0; round < 40; ++round) {
      const int records = 100 + Pick(5000);
      RandomFile(records);
      con.OpenRecordFile("RAVELO-D.RND", 1, 80);
      for (int probe = 0; probe < 6; ++probe) {
        const SearchMode mode = SearchMode(Pick(5));
        std::vector<std::string> o(size_t(Pick(4))), a(size_t(Pick(4)));
        for (std::string& t : o) t = terms[Pick(std::size(terms))];
        for (std::string& t : a) t = terms[Pick(std::size(terms))];
        switch (Pick(4)) {
          case 1:  // up to 20 terms of each kind that share their first letters
            o.resize(size_t(1 + Pick(20)));
            a.resize(size_t(1 + Pick(20)));
            for (std::string& t : o) t = sharing[Pick(std::size(sharing))];
            for (std::string& t : a) t = sharing[Pick(std::size(sharing))];
            break;
          case 2:  // the longest AND term in most entries, a short one in few
            a = {"theta w", "x"};
            break;
          case 3:  // the longest AND term in few entries, a short one in most, too common to be
                   // looked for ahead of the reads
            a = {"zeta", "e"};
            break;
        }
        TermSet ors, ands;
        for (const std::string& t : o) ors.Add(Query(t));
        for (const std::string& t : a) ands.Add(Query(t));
        SearchState search(ors, ands);
        search.mode = mode;
        const int64_t bottom = 23 + Pick(records + 30);

        const EntryMatcher test(search);
        int64_t plainBottom = bottom;
        int end = PlainRun(con, plainBottom, test);
        int notFound = end != 0;  // each run that finds nothing says so, with a tone
        bool moved = end == 0;
        if (end != 0) con.ReadRecord(1, plainBottom);
        if (end == 2) {  // the view lay past the end: once more from the first page
          plainBottom = 23;
          end = PlainRun(con, plainBottom, test);
          notFound += end != 0;
          moved = true;
          if (end != 0) con.ReadRecord(1, plainBottom);
        }
        const After want = Now(plainBottom, notFound);

        const size_t tones = keys.tones.size();
        const ViewMove to = MultiSearch(con, search, bottom, ContinueSearch::kContinue, kQuick);
        EXPECT_EQ(to.has_value(), moved);
        EXPECT_EQ(Now(to.value_or(bottom), int(keys.tones.size() - tones)), want)
            << "round " << round << ", mode " << int(search.mode) << " from " << bottom;
      }
      con.CloseFile();
    }
  }
}

}  // namespace
}  // namespace ravelo
