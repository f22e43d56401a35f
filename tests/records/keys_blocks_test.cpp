#include "records/keys_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "records/companion_file.h"
#include "records/record_file.h"
#include "records/search_keys_file.h"
#include "support/screen_helpers.h"

namespace ravelo {
namespace {

struct KeysBlockReaderTest : test::HeadlessConsole, ::testing::Test {
  static constexpr int kLines = 700;  // two whole steps of the index and part of a third

  void SetUp() override {
    std::string text;
    for (int k = 1; k <= kLines; ++k) text += "Line " + std::to_string(k) + (k % 3 ? "\n" : " é\n");
    dir.Write(kSourceFileName, text);
    ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(con, Rebuild::kAlways), ImportResult::kReady);
    keys.emplace(con);
    ASSERT_EQ(keys->Open(), KeysState::kUsable);
  }

  // The keys of the records as SearchKeys reads them one by one.
  std::string KeysOf(int64_t first, int64_t count) {
    std::string all, one;
    for (int64_t n = first; n < first + count; ++n) {
      if (!keys->Keys(n, one)) break;
      all += one + '\n';
    }
    return all;
  }

  int64_t Read(int64_t first, int64_t count, std::string& got) {
    std::string buffer;
    std::string_view view;
    const int64_t n = KeysBlockReader(con, *keys).Read(first, count, buffer, view);
    got = view;
    return n;
  }

  // Writes bytes over the keys file at offset and opens it afresh: its trailer still seals it.
  void Damage(uint64_t offset, std::string_view bytes) {
    keys.reset();
    std::string file = dir.Read(kKeysFileName);
    file.replace(size_t(offset), bytes.size(), bytes);
    dir.Write(kKeysFileName, file);
    keys.emplace(con);
    ASSERT_EQ(keys->Open(), KeysState::kUsable);
  }

  std::optional<SearchKeys> keys;
};

TEST_F(KeysBlockReaderTest, ARunHoldsTheKeysOfItsRecordsWhereverItStartsAndEnds) {
  const struct {
    int64_t first, count, want;
  } cases[] = {
      {1, 256, 256},    // one whole step of the index
      {1, 512, 512},    // two
      {257, 256, 256},  // from a step's start
      {3, 7, 7},        // inside a step
      {250, 20, 20},    // across a step's end
      {100, 600, 600},  // inside the first step to inside the last
      {690, 50, 11},    // past the last record
      {kLines, 1, 1},   // the last record alone
      {kLines + 1, 5, 0}, {0, 5, 0},
  };
  for (const auto& c : cases) {
    std::string got;
    EXPECT_EQ(Read(c.first, c.count, got), c.want) << c.first << "+" << c.count;
    EXPECT_EQ(got, c.want > 0 ? KeysOf(c.first, c.want) : "") << c.first << "+" << c.count;
  }
}

TEST_F(KeysBlockReaderTest, ABlockThatFailsItsCheckIsDamage) {
  std::string got;
  const std::string firstKeys = KeysOf(1, 1);
  // A letter changed: the line feeds still add up.
  Damage(1, "#");
  EXPECT_EQ(Read(1, 10, got), -1);
  EXPECT_EQ(Read(200, 100, got), -1) << "a run that takes in the block";
  EXPECT_EQ(Read(257, 10, got), 10) << "a run of another block";
  // A line feed lost inside the first record's keys.
  Damage(firstKeys.size() - 1, "x");
  EXPECT_EQ(Read(1, 10, got), -1);
}

// Counted a vector at a time: every length and start, and runs of line feeds long enough that a
// byte lane would wrap if it were summed too late.
TEST(CountLineFeedsTest, CountsWhatAPlainCountCounts) {
  std::string bytes(20000, 'a');
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % 7 == 0 || i % 13 == 0 || i > 4000) bytes[i] = '\n';
  }
  for (size_t start : {0, 1, 15}) {
    for (size_t size = 0; start + size <= bytes.size(); size += size < 80 ? 1 : 97) {
      const char* p = bytes.data() + start;
      ASSERT_EQ(CountLineFeeds(p, size), size_t(std::count(p, p + size, '\n')))
          << "from " << start << ", " << size << " bytes";
    }
  }
  EXPECT_EQ(CountLineFeeds(bytes.data(), bytes.size()),
            size_t(std::count(bytes.begin(), bytes.end(), '\n')));
}

// The place after a number of line feeds, against a plain walk: from every start, for counts that
// end inside a vector, on its last byte, past the bytes, and none at all.
TEST(CountLineFeedsTest, AfterLineFeedsFindsThePlaceAPlainWalkFinds) {
  std::string bytes(300, 'a');
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % 11 == 3 || i % 31 == 0 || (i > 200 && i < 240)) bytes[i] = '\n';
  }
  for (size_t from = 0; from <= bytes.size(); from += from < 70 ? 1 : 13) {
    for (size_t feeds = 0; feeds < 90; ++feeds) {
      size_t want = from, left = feeds;
      for (; left > 0 && want < bytes.size(); ++want) left -= bytes[want] == '\n';
      if (left > 0) want = bytes.size();
      ASSERT_EQ(AfterLineFeeds(bytes.data(), bytes.size(), from, feeds), want)
          << "from " << from << ", " << feeds << " line feeds";
    }
  }
}

}  // namespace
}  // namespace ravelo
