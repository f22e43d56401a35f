// F2, Enter, N and --find through the search index give what they give without it: the same
// record, the same wrap, the same entries, with the index whole, damaged, or gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "records/record_file.h"
#include "records/search_index.h"
#include "search/entry_candidates.h"
#include "search/entry_find.h"
#include "search/previous_hit.h"
#include "search/search_fixture.h"
#include "search/single_search.h"

namespace ravelo {
namespace {

struct IndexSearchTest : test::SearchFixture {
  // What every search of every term from every view gives, in one list.
  std::vector<int64_t> Results(const std::vector<std::string>& terms,
                               const std::vector<int64_t>& views) {
    std::vector<int64_t> out;
    for (const std::string& term : terms) {
      Query text(term);
      for (int64_t bottom : views) {
        out.push_back(
            SingleSearch(con, text, bottom, ContinueSearch::kContinue, kQuick).value_or(-1));
        out.push_back(PreviousSingleSearch(con, text, bottom, bottom - 22, kQuick).value_or(-1));
      }
      EntryQuery query;
      query.text = term;
      // As in a large directory, and skipping ahead to the entry of each record the index lets
      // through, however near.
      for (const CandidateSkip skip : {ProgramCandidateSkip(), CandidateSkip{1, 16}}) {
        const CandidateSkip was = ProgramCandidateSkip();
        ProgramCandidateSkip() = skip;
        out.push_back(FindEntries(con, query, [&](const Entry& e) {
          out.push_back(e.first);
          return true;
        }));
        ProgramCandidateSkip() = was;
      }
    }
    return out;
  }
};

TEST_F(IndexSearchTest, TheSearchesFindTheSameWithTheIndexDamagedOrGone) {
  std::mt19937 rng(11);
  const std::vector<std::string> names = {"Quillfeather", "Marrowby", "Юрчук",     "Müller",
                                          "Ashdown",      "Zyzzyva",  "Nettlefold"};
  std::string text;
  for (int e = 0; e < 600; ++e) {
    text += "NAME: Dr. " + names[rng() % names.size()] + " " + std::to_string(rng() % 97) + "\n";
    for (int l = int(rng() % 8); l > 0; --l)
      text += "Telephone: +00 555 " + std::to_string(rng() % 10000) + "\n";
    text += "\n";
  }
  dir.Write(kSourceFileName, text);
  ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(con, Rebuild::kAlways), ImportResult::kReady);
  const std::vector<std::string> terms = {"zyzzyva", "yurchuk", "mueller 4", "555 12",
                                          "nobody",  "dr",      "marrowby 3"};
  const int64_t lines = con.FileLength(kRecordFile) / kRecordLength;
  std::vector<int64_t> views = {23, lines, lines + 5};
  for (int i = 0; i < 6; ++i) views.push_back(23 + int64_t(rng() % uint64_t(lines)));

  const std::vector<int64_t> indexed = Results(terms, views);
  std::string damaged = dir.Read(kIndexFileName);
  for (size_t at = 0; at < damaged.size() / 2; at += 97) damaged[at] ^= 0x10;
  dir.Write(kIndexFileName, damaged);
  EXPECT_EQ(Results(terms, views), indexed) << "damaged";
  std::filesystem::remove(dir.path() / kIndexFileName);
  EXPECT_EQ(Results(terms, views), indexed) << "without the index";
}

// Over an index of several segments, where the terms' rows are read only while they may narrow
// the scan: a term common in the first segment and rare after it, a rare one, one in every entry.
// --all, --any and --either find what they find without the index.
TEST_F(IndexSearchTest, TheEntrySearchesFindTheSameWhereATermIsCommonInPartOfTheIndexOnly) {
  const int64_t segmentLines = kIndexGranule * kIndexSegment;
  std::string text = "Staff\n";
  for (int e = 0; int64_t(text.size()) / 12 < 5 * segmentLines / 2; ++e) {
    const bool early = int64_t(text.size()) / 12 < segmentLines;
    text += "NAME: Dr. Ashdown " + std::to_string(e) + "\n";
    if (early || e % 300 == 0) text += "Hydrology\n";
    if (e % 5000 == 7) text += "Zyzzyva\n";
    text += "Telephone: +00 555\n\n";
  }
  dir.Write(kSourceFileName, text);
  ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(con, Rebuild::kAlways), ImportResult::kReady);
  ASSERT_GT(con.FileLength(kRecordFile) / kRecordLength, 2 * segmentLines);
  struct Case {
    std::vector<std::string> all, any;
    bool either;
  };
  const std::vector<Case> cases = {{{"hydrology", "telephone"}, {}, false},
                                   {{}, {"hydrology", "zyzzyva"}, false},
                                   {{"telephone"}, {"zyzzyva"}, false},
                                   {{"hydrology"}, {"zyzzyva"}, false},
                                   {{"zyzzyva", "telephone"}, {"hydrology"}, true},
                                   {{"hydrology", "zyzzyva"}, {"nobody"}, true}};
  auto results = [&] {
    std::vector<int64_t> out;
    for (const Case& c : cases) {
      EntryQuery query;
      query.all = c.all;
      query.any = c.any;
      query.either = c.either;
      for (const CandidateSkip skip : {ProgramCandidateSkip(), CandidateSkip{1, 16}}) {
        const CandidateSkip was = ProgramCandidateSkip();
        ProgramCandidateSkip() = skip;
        out.push_back(FindEntries(con, query, [&](const Entry& e) {
          out.push_back(e.first);
          return true;
        }));
        ProgramCandidateSkip() = was;
      }
    }
    return out;
  };
  const std::vector<int64_t> indexed = results();
  std::filesystem::remove(dir.path() / kIndexFileName);
  EXPECT_EQ(results(), indexed);
}

}  // namespace
}  // namespace ravelo
