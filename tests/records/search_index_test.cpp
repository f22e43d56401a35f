#include "records/search_index.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>
#include <string>
#include <vector>

#include "charset/search_fold.h"
#include "charset/search_keys.h"
#include "records/entry.h"
#include "records/record_file.h"
#include "records/search_keys_file.h"
#include "support/as_nobody.h"
#include "support/screen_helpers.h"
#include "ui/layout.h"

namespace ravelo {
namespace {

using test::HeadlessConsole;
using test::InChildAsNobody;
using test::kNobody;

TEST(CandidateRecordsTest, StretchesOfCandidateGranules) {
  // Granules of 4 records over 18 lines; granules 1, 2 and 4 (records 5-12, 17-18) may hold it.
  const CandidateRecords c(18, 4, {0b10110});
  EXPECT_EQ(c.Granules(), 5);
  EXPECT_EQ(c.Count(), 3);
  struct Case {
    int64_t record, next, previous, runEnd;
  };
  for (const Case& t : std::vector<Case>{{1, 5, 0, 1},
                                         {4, 5, 0, 4},
                                         {5, 5, 5, 13},
                                         {11, 11, 11, 13},
                                         {13, 17, 12, 13},
                                         {16, 17, 12, 16},
                                         {18, 18, 18, 19},
                                         {19, INT64_MAX, 18, 19},
                                         {0, 5, 0, 1}}) {
    SCOPED_TRACE(t.record);
    EXPECT_EQ(c.NextFrom(t.record), t.next);
    EXPECT_EQ(c.PreviousFrom(t.record), t.previous);
    EXPECT_EQ(c.RunEnd(t.record), t.runEnd);
  }
  const CandidateRecords none(200, 64, {0, 0});
  EXPECT_EQ(none.NextFrom(1), INT64_MAX);
  EXPECT_EQ(none.PreviousFrom(200), 0);
}

struct SearchIndexTest : HeadlessConsole, ::testing::Test {
  void Import(const std::string& text) {
    con.CloseFile();
    dir.Write(kSourceFileName, text);
    ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(con, Rebuild::kAlways), ImportResult::kReady);
    ASSERT_EQ(keys.Open(), KeysState::kUsable);
    lines_.clear();
    std::string k;
    for (int64_t n = 1; n <= keys.Lines(); ++n) {
      ASSERT_TRUE(keys.Keys(n, k));
      lines_.push_back(k);
    }
  }
  // What a search must find: the records from `from` on, before limit, that hold folded.
  int64_t Expected(int64_t from, int64_t limit, const std::string& folded, bool asWritten) {
    limit = std::min<int64_t>(limit, keys.Lines() + 1);
    for (int64_t n = std::max<int64_t>(from, 1); n < limit; ++n) {
      const std::string& k = lines_[size_t(n - 1)];
      const size_t at = k.find(folded);
      if (at == std::string::npos) continue;
      if (!asWritten || k.substr(0, at + folded.size()).find(kKeySeparator) == std::string::npos)
        return n;
      if (k.substr(0, k.find(kKeySeparator)).find(folded) != std::string::npos) return n;
    }
    return limit;
  }
  std::vector<int64_t> Holding(const std::string& folded, bool asWritten) {
    std::vector<int64_t> found;
    for (int64_t r = keys.NextHolding(1, INT64_MAX, folded, asWritten); r <= keys.Lines();
         r = keys.NextHolding(r + 1, INT64_MAX, folded, asWritten))
      found.push_back(r);
    return found;
  }
  std::vector<int64_t> ExpectedHolding(const std::string& folded, bool asWritten) {
    std::vector<int64_t> found;
    for (int64_t r = Expected(1, INT64_MAX, folded, asWritten); r <= keys.Lines();
         r = Expected(r + 1, INT64_MAX, folded, asWritten))
      found.push_back(r);
    return found;
  }
  SearchKeys keys{con};
  SearchIndex index{con};
  std::vector<std::string> lines_;
};

std::string Directory(std::mt19937& rng, int lines) {
  const std::vector<std::string> words = {
      "NAME:", "Hydrology",  "Müller", "Straße",   "Юрчук",  "Telephone", "+00 555", "phd",
      "fog",   "Kudryashov", "dew",    "Cordelia", "abcabc", "tides",     "ΕΛΕΝΗ"};
  std::string text;
  for (int i = 0; i < lines; ++i) {
    const int n = int(rng() % 6);
    for (int w = 0; w < n; ++w) text += words[rng() % words.size()] + (rng() % 2 ? " " : "");
    if (rng() % 50 == 0) text += "rare" + std::to_string(rng() % 1000);
    text += "\r\n";
  }
  return text;
}

TEST_F(SearchIndexTest, TheImportIndexesTheKeysAndRulesOutWhatNoGranuleHolds) {
  std::mt19937 rng(7);
  std::string text = Directory(rng, 20000);
  text += "Zyzzyva Atmospheric\r\n";
  Import(text);
  ASSERT_TRUE(keys.Indexed());
  ASSERT_TRUE(index.Open());
  EXPECT_EQ(index.Lines(), 20001);
  const std::optional<CandidateRecords> absent = index.Candidates("quixotic");
  ASSERT_TRUE(absent);
  EXPECT_EQ(absent->Count(), 0);
  const std::optional<CandidateRecords> rare = index.Candidates("zyzzyva atmos");
  ASSERT_TRUE(rare);
  EXPECT_EQ(rare->Count(), 1);
  EXPECT_EQ(rare->NextFrom(1), 19969);  // the granule of line 20001
  const std::optional<CandidateRecords> common = index.Candidates("hydrology");
  ASSERT_TRUE(common);
  EXPECT_EQ(common->Count(), common->Granules());
  // Too short for a trigram: the caller reads every record.
  EXPECT_FALSE(index.Candidates("fo"));
  EXPECT_FALSE(index.Candidates(""));
  // A text across a record's end is not one record's.
  EXPECT_FALSE(index.Candidates("fog\nphd"));
  // Under half the room of the keys it covers.
  EXPECT_LT(dir.Read(kIndexFileName).size(), dir.Read(kKeysFileName).size() / 2);
}

// The index only rules records out: every search over random directories, from anywhere and up
// to anywhere, finds what a plain test of every record's keys finds, with the index, without it,
// and with an index damaged in the ways a disk or another program damages it.
TEST_F(SearchIndexTest, SearchesFindWhatEveryRecordsKeysHoldWithTheIndexOrWithout) {
  std::mt19937 rng(31);
  for (int round = 0; round < 3; ++round) {
    Import(Directory(rng, 2000 + int(rng() % 3000)));
    ASSERT_TRUE(keys.Indexed());
    std::vector<std::pair<std::string, bool>> terms = {
        {"quixotic", false}, {"f", false},    {"dew", false},     {"rare1", false},
        {"rare9", false},    {"юрчук", true}, {"yurchuk", false}, {"yurchuk", true},
        {"mueller", false},  {"ss", false},   {"abcab", false},   {"og d", false}};
    for (int t = 0; t < 12; ++t) {
      const std::string& line = lines_[rng() % lines_.size()];
      const std::string first = line.substr(0, line.find(kKeySeparator));
      if (first.empty()) continue;
      const size_t at = rng() % first.size();
      terms.push_back({first.substr(at, 1 + rng() % 9), rng() % 3 == 0});
    }
    const std::string whole = dir.Read(kIndexFileName);
    std::string flipped = whole;
    flipped[rng() % (whole.size() / 2)] ^= 0x40;
    const std::vector<std::pair<std::string, std::string>> variants = {
        {"whole", whole},
        {"a row's byte flipped", flipped},
        {"cut short", whole.substr(0, whole.size() - 9)},
        {"missing", ""}};
    for (const auto& [what, bytes] : variants) {
      SCOPED_TRACE(what);
      if (bytes.empty()) {
        std::filesystem::remove(dir.path() / kIndexFileName);
      } else {
        dir.Write(kIndexFileName, bytes);
      }
      ASSERT_EQ(keys.Open(), KeysState::kUsable);
      EXPECT_EQ(keys.Indexed(), what == "whole" || what == "a row's byte flipped");
      for (const auto& [term, asWritten] : terms) {
        SCOPED_TRACE(term);
        EXPECT_EQ(Holding(term, asWritten), ExpectedHolding(term, asWritten));
        for (int w = 0; w < 4; ++w) {
          const int64_t from = 1 + int64_t(rng() % lines_.size());
          const int64_t limit = from + int64_t(rng() % 400);
          EXPECT_EQ(keys.NextHolding(from, limit, term, asWritten),
                    Expected(from, limit, term, asWritten))
              << from << " to " << limit;
        }
      }
    }
  }
}

TEST_F(SearchIndexTest, EveryLineHoldingTheSameTrigramsLetsEveryGranuleThrough) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += i == 2500 ? "aaaab\r\n" : "aaaaaaaa\r\n";
  Import(text);
  ASSERT_TRUE(index.Open());
  const std::optional<CandidateRecords> all = index.Candidates("aaa");
  ASSERT_TRUE(all);
  EXPECT_EQ(all->Count(), all->Granules());
  EXPECT_EQ(Holding("aaab", false), (std::vector<int64_t>{2501}));
  EXPECT_EQ(Holding("aaa", false).size(), 3000u);
}

TEST_F(SearchIndexTest, AnIndexOfAnotherRecordFileOrDamagedIsNotUsedAndTheStartBuildsItAgain) {
  std::mt19937 rng(5);
  Import(Directory(rng, 1000));
  const std::string whole = dir.Read(kIndexFileName);
  // The trailer or the directory changed, or the index cut to nothing.
  for (const std::string& damaged :
       {whole.substr(0, whole.size() - 40) + "x" + whole.substr(whole.size() - 39),
        whole.substr(0, whole.size() - 120) + "x" + whole.substr(whole.size() - 119),
        whole.substr(0, 8)}) {
    dir.Write(kIndexFileName, damaged);
    EXPECT_FALSE(index.Open());
    EXPECT_FALSE(index.Candidates("dew"));
  }
  // An index made with another record file, written over this one's.
  std::mt19937 other(6);
  Import(Directory(other, 1000));
  const std::string others = dir.Read(kIndexFileName);
  Import(Directory(rng, 1000));
  const std::string own = dir.Read(kIndexFileName);
  dir.Write(kIndexFileName, others);
  EXPECT_FALSE(index.Open());
  // The next start makes it again from the keys, without the text: the same bytes as the import.
  std::filesystem::remove(dir.path() / kSourceFileName);
  con.CloseFile();
  ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(con), ImportResult::kReady);
  EXPECT_TRUE(index.Open());
  EXPECT_EQ(dir.Read(kIndexFileName), own);
  ASSERT_EQ(keys.Open(), KeysState::kUsable);
  EXPECT_TRUE(keys.Indexed());
  EXPECT_EQ(Holding("dew", false), ExpectedHolding("dew", false));
}

// The index's entry marks are the records that hold "NAME:" (never one cut at the record's end, nor
// one in small letters), for any run of records; a damaged block of them answers nothing, and the
// blocks around it still answer.
TEST_F(SearchIndexTest, TheMarksAreTheRecordsHoldingTheEntryMark) {
  std::mt19937 rng(31);
  std::string text = Directory(rng, 9000);
  text += std::string(76, 'x') + "NAME: cut\r\nname: small\r\n";
  Import(text);
  std::vector<bool> want;
  for (int64_t n = 1; n <= keys.Lines(); ++n) {
    con.ReadRecord(kRecordFile, n);
    want.push_back(StartsEntry(con.RecordBuffer(kRecordFile)));
  }
  EXPECT_FALSE(want[want.size() - 2]) << "the mark cut at the record's end";
  ASSERT_TRUE(index.Open());
  const IndexMarks marks = index.Marks();
  ASSERT_TRUE(marks.Usable());
  auto expected = [&](int64_t first, int64_t count) {
    std::vector<uint32_t> places;
    for (int64_t n = first; n < first + count && n <= int64_t(want.size()); ++n)
      if (want[size_t(n - 1)]) places.push_back(uint32_t(n - first));
    return places;
  };
  for (int probe = 0; probe < 300; ++probe) {
    const int64_t first = 1 + int64_t(rng() % 9100), count = int64_t(rng() % 5000);
    std::vector<uint32_t> got;
    ASSERT_TRUE(marks.Read(first, count, got)) << first << "+" << count;
    ASSERT_EQ(got, expected(first, count)) << first << "+" << count;
  }
  // A byte of the last block of marks, just before the directory of one segment and the trailer.
  std::string damaged = dir.Read(kIndexFileName);
  damaged[damaged.size() - 112 - 16 - 20] ^= 1;
  dir.Write(kIndexFileName, damaged);
  ASSERT_TRUE(index.Open());
  std::vector<uint32_t> got;
  EXPECT_FALSE(index.Marks().Read(9000, 10, got));
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(index.Marks().Read(1, 4096, got));
  EXPECT_EQ(got, expected(1, 4096));
}

// A query read a segment at a time gives what Candidates gives once every segment is read, and
// lets every granule of the segments it did not read through.
TEST_F(SearchIndexTest, AQueryReadASegmentAtATimeLetsWhatItDidNotReadThrough) {
  // Two segments and a part: "hydrology" in the first segment's lines, "zyzzyva" once after.
  const int64_t segmentLines = kIndexGranule * kIndexSegment;
  std::string text;
  for (int64_t n = 1; n <= 2 * segmentLines + 900; ++n)
    text += n <= segmentLines        ? "Hydrology\r\n"
            : n == segmentLines + 70 ? "Zyzzyva\r\n"
                                     : "dew\r\n";
  Import(text);
  ASSERT_TRUE(index.Open());
  for (const char* term : {"hydrology", "zyzzyva", "dew"}) {
    SCOPED_TRACE(term);
    const std::optional<CandidateRecords> whole = index.Candidates(term);
    ASSERT_TRUE(whole);
    SearchIndex::Query all = index.Ask(term);
    ASSERT_TRUE(all.Answers());
    ASSERT_EQ(all.Segments(), 3);
    int64_t counted = 0;
    for (size_t n = 0; n < 3; ++n) counted += all.Read(n).candidates;
    EXPECT_EQ(counted, whole->Count());
    const CandidateRecords read = std::move(all).Result();
    EXPECT_EQ(read.Count(), whole->Count());
    for (int64_t r = 1; r <= index.Lines(); r = read.RunEnd(read.NextFrom(r))) {
      EXPECT_EQ(read.NextFrom(r), whole->NextFrom(r)) << r;
      if (read.NextFrom(r) == INT64_MAX) break;
    }
    // Only the middle segment read: the first and the last let through whole (the last's 15
    // granules, none past the lines).
    SearchIndex::Query middle = index.Ask(term);
    const SearchIndex::Query::SegmentRead got = middle.Read(1);
    EXPECT_EQ(got.granules, kIndexSegment);
    const CandidateRecords part = std::move(middle).Result();
    EXPECT_EQ(part.Count(), kIndexSegment + got.candidates + 15);
    EXPECT_EQ(part.NextFrom(segmentLines + 1),
              got.candidates ? whole->NextFrom(segmentLines + 1) : 2 * segmentLines + 1);
  }
  EXPECT_EQ(index.Candidates("zyzzyva")->NextFrom(1), segmentLines + 65);
  EXPECT_FALSE(index.Ask("fo").Answers());
  EXPECT_FALSE(index.Ask("fog\nphd").Answers());
}

// Three searches in a row, each with keys opened afresh as a search opens them: each uses the index
// and finds the one line that holds the rare word, the last line.
bool ThreeSearchesUseTheIndex(Console& con, int64_t rareLine) {
  for (int search = 0; search < 3; ++search) {
    SearchKeys k(con);
    if (k.Open() != KeysState::kUsable || !k.Indexed()) return false;
    const std::optional<CandidateRecords> c = k.Candidates("zyzzyva");
    if (!c || c->Count() != 1 || k.NextHolding(1, INT64_MAX, "zyzzyva", false) != rareLine)
      return false;
  }
  return true;
}

// In a folder that cannot be written the import's index has no name to be opened by again: it is
// kept open and serves every search of the run, not only the first.
TEST(SearchIndexUnnamed, AnIndexWithoutANameServesEverySearchOfTheRun) {
  HeadlessConsole h;
  std::mt19937 rng(9);
  h.dir.Write(kSourceFileName, Directory(rng, 3000) + "Zyzzyva\r\n");
  ASSERT_EQ(::chmod((h.dir.path() / kSourceFileName).c_str(), 0444), 0);
  ASSERT_EQ(::chmod(h.dir.path().c_str(), 0555), 0);
  EXPECT_TRUE(InChildAsNobody([&] {
    HeadlessBackend keys;
    Console other(keys, h.dir.path());
    return RemoveLeftoversAndOpenRecordFile(other) == ImportResult::kReady &&
           other.IsUnnamed(kIndexFile) && ThreeSearchesUseTheIndex(other, 3001);
  }));
  ::chmod(h.dir.path().c_str(), 0755);
}

// In a folder that everyone may write (sticky), an index whose name another user's file holds
// cannot be replaced: the start does not build one only to lose it, leaves that file as it was,
// and the searches read every record and find the same line. The user's own damaged index there
// is built again, kept, and serves every search.
TEST(SearchIndexShared, TheStartBuildsNoIndexThatCouldNotTakeItsName) {
  if (!test::Root()) GTEST_SKIP() << "files of other users need root to plant";
  constexpr uid_t kStranger = 65533;
  for (const uid_t planter : {kStranger, kNobody}) {
    SCOPED_TRACE(planter == kNobody ? "the user's own damaged index" : "another user's file");
    HeadlessConsole h;
    std::mt19937 rng(4);
    h.dir.Write(kSourceFileName, Directory(rng, 3000) + "Zyzzyva\r\n");
    ASSERT_EQ(::chmod(h.dir.path().c_str(), 01777), 0);
    // The user's import, then the name taken by a file that is no index of it.
    ASSERT_TRUE(InChildAsNobody([&] {
      HeadlessBackend keys;
      Console user(keys, h.dir.path());
      return RemoveLeftoversAndOpenRecordFile(user) == ImportResult::kReady;
    }));
    const std::filesystem::path planted = h.dir.path() / kIndexFileName;
    std::filesystem::remove(planted);
    h.dir.Write(kIndexFileName, "not an index");
    ASSERT_EQ(::chown(planted.c_str(), planter, planter), 0);
    ASSERT_EQ(::chmod(planted.c_str(), 0666), 0);
    const bool rebuilt = planter == kNobody;
    EXPECT_TRUE(InChildAsNobody([&] {
      HeadlessBackend keys;
      Console user(keys, h.dir.path());
      if (RemoveLeftoversAndOpenRecordFile(user) != ImportResult::kReady) return false;
      if (rebuilt) return ThreeSearchesUseTheIndex(user, 3001);
      SearchKeys k(user);
      return k.Open() == KeysState::kUsable && !k.Indexed() && !user.IsOpen(kIndexBuildFile) &&
             k.NextHolding(1, INT64_MAX, "zyzzyva", false) == 3001;
    }));
    struct stat st {};
    ASSERT_EQ(::stat(planted.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, rebuilt ? kNobody : kStranger);
    EXPECT_EQ(h.dir.Read(kIndexFileName) == "not an index", !rebuilt);
    ::chmod(h.dir.path().c_str(), 0755);
  }
}

}  // namespace
}  // namespace ravelo
