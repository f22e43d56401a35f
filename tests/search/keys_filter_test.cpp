#include "search/keys_filter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "records/record_file.h"
#include "records/search_keys_file.h"
#include "support/screen_helpers.h"

namespace ravelo {
namespace {

struct KeysFilterTest : test::HeadlessConsole, ::testing::Test {
  static constexpr int kLines = 700;  // two whole steps of the keys' index and part of a third

  void Import() {
    std::string text;
    for (int k = 1; k <= kLines; ++k)
      text += (k % 50 == 7 ? "Fog " : "Dew ") + std::to_string(k) + "\n";
    dir.Write(kSourceFileName, text);
    ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(con, Rebuild::kAlways), ImportResult::kReady);
    keys.emplace(con);
    ASSERT_EQ(keys->Open(), KeysState::kUsable);
  }

  // The records of the run whose keys hold "fog", from 1, and those that came back unread.
  std::vector<size_t> Holding(int64_t first, int64_t count, size_t& unread) {
    LiteralFilter filter(LiteralFilter::Stride::kWidest, kKeysLookUpWidth);
    filter.Add("fog", false, 1);
    const KeysFilter f{KeysBlockReader(con, *keys), &filter, {}, {}};
    std::string bytes;
    std::vector<LiteralFilter::Match> scratch, out;
    FilterKeys(f, first, count, bytes, scratch, out);
    std::vector<size_t> holding;
    unread = 0;
    for (const auto& [place, ids] : out) {
      if (ids & kUnreadKeys) {
        ++unread;
      } else {
        holding.push_back(place + size_t(first));
      }
    }
    return holding;
  }

  std::optional<SearchKeys> keys;
};

// Runs of whole steps, whose line feeds only the filter counts, and runs inside steps: the records
// that hold the literal, and a line feed lost in the keys makes every record of the run unread.
TEST_F(KeysFilterTest, FindsTheRecordsHoldingALiteralAndTakesLostLineFeedsForDamage) {
  Import();
  size_t unread = 0;
  EXPECT_EQ(Holding(1, 512, unread),
            (std::vector<size_t>{7, 57, 107, 157, 207, 257, 307, 357, 407, 457, 507}));
  EXPECT_EQ(unread, 0u);
  EXPECT_EQ(Holding(513, 256, unread), (std::vector<size_t>{557, 607, 657}));
  EXPECT_EQ(unread, 68u) << "past the keys' last record";
  EXPECT_EQ(Holding(50, 20, unread), (std::vector<size_t>{57}));
  EXPECT_EQ(unread, 0u);

  // The first record's line feed turned into a letter, the file still sealed.
  std::string file = dir.Read(kKeysFileName);
  file[file.find('\n')] = 'x';
  keys.reset();
  dir.Write(kKeysFileName, file);
  keys.emplace(con);
  ASSERT_EQ(keys->Open(), KeysState::kUsable);
  for (const auto& [first, count] : {std::pair<int64_t, int64_t>{1, 256}, {1, 512}, {3, 20}}) {
    EXPECT_TRUE(Holding(first, count, unread).empty()) << first << "+" << count;
    EXPECT_EQ(unread, size_t(count)) << first << "+" << count;
  }
  EXPECT_EQ(Holding(257, 256, unread), (std::vector<size_t>{257, 307, 357, 407, 457, 507}))
      << "the steps after it are whole";
}

// With a rule that settles an entry at its first "fog", only that record of each entry is
// reported; entries are parted by the marks among the records' places, and a mark that runs over
// its record's end parts nothing.
TEST_F(KeysFilterTest, AnEntryIsFilteredOnlyUntilItsTestIsSettled) {
  dir.Write(kSourceFileName, "NAME: a\nfog\nfog\nNAME: b\ndew\nfog\nfog\nx NAME: c fog\nfog\n");
  ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(con, Rebuild::kAlways), ImportResult::kReady);
  keys.emplace(con);
  ASSERT_EQ(keys->Open(), KeysState::kUsable);
  LiteralFilter filter(LiteralFilter::Stride::kWidest, kKeysLookUpWidth);
  filter.Add("fog", false, 1);
  KeysFilter f{KeysBlockReader(con, *keys), &filter, {}, {}};
  f.settle.on = true;
  f.settle.rule = RuleOf(SearchMode::kOr);
  f.settle.orIds = f.settle.exact = 1ull << 1;
  f.settle.markLength = 5;
  const std::vector<LiteralFilter::Match> marks = {
      {0, 1}, {3 * 80, 1}, {6 * 80 + 77, 1}, {7 * 80 + 2, 1}};
  auto holding = [&](const KeysFilter& with) {
    std::string bytes;
    std::vector<LiteralFilter::Match> scratch, out;
    FilterKeys(with, 1, 9, bytes, scratch, out, marks, 80);
    std::vector<size_t> records;
    for (const auto& [place, ids] : out) records.push_back(place + 1);
    return records;
  };
  EXPECT_EQ(holding(f), (std::vector<size_t>{2, 6, 8}));
  f.settle.on = false;
  EXPECT_EQ(holding(f), (std::vector<size_t>{2, 3, 6, 7, 8, 9}));
}

}  // namespace
}  // namespace ravelo
