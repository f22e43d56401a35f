#include "records/search_keys_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "charset/search_fold.h"
#include "records/companion_file.h"
#include "records/record_file.h"
#include "support/screen_helpers.h"
#include "ui/layout.h"

namespace ravelo {
namespace {

using test::HeadlessConsole;

struct SearchKeysFileTest : HeadlessConsole, ::testing::Test {
  KeysState Import(const std::string& text) {
    con.CloseFile();
    dir.Write(kSourceFileName, text);
    EXPECT_EQ(RemoveLeftoversAndOpenRecordFile(con, Rebuild::kAlways), ImportResult::kReady);
    return keys.Open();
  }
  // Every record from `from` on that holds typed, as the scan finds them one after another.
  std::vector<int64_t> Holding(std::string_view typed, bool asWritten = false, int64_t from = 1) {
    std::vector<int64_t> found;
    const std::string folded = SearchFolded(typed);
    for (int64_t r = from;; ++r) {
      r = keys.NextHolding(r, INT64_MAX, folded, asWritten);
      if (r > keys.Lines()) break;
      found.push_back(r);
    }
    return found;
  }
  SearchKeys keys{con};
};

TEST_F(SearchKeysFileTest, TheImportMakesTheKeysOfEveryLineAndTheScanFindsThem) {
  ASSERT_EQ(Import("NAME: Григорий Кудряшов\r\nplain Strasse\r\n莫言\r\nMo Yan\r\nHauptstraße\r\n"),
            KeysState::kUsable);
  EXPECT_EQ(keys.Lines(), 5);
  EXPECT_EQ(Holding("Kudryashov"), (std::vector<int64_t>{1}));
  EXPECT_EQ(Holding("strasse"), (std::vector<int64_t>{2, 5}));
  EXPECT_EQ(Holding("mo"), (std::vector<int64_t>{3, 4}));
  EXPECT_EQ(Holding("莫", true), (std::vector<int64_t>{3}));
  EXPECT_EQ(Holding("strasse", false, 3), (std::vector<int64_t>{5}));
  EXPECT_EQ(Holding("nowhere"), (std::vector<int64_t>{}));
  std::string k;
  ASSERT_TRUE(keys.Keys(2, k));
  EXPECT_EQ(k, "plain strasse");
  EXPECT_FALSE(keys.Keys(6, k));
}

TEST_F(SearchKeysFileTest, ACodePage437TextGetsKeysOfItsGlyphs) {
  // "Straße" and "Æsir" in code page 437 bytes.
  ASSERT_EQ(Import("Stra\xE1"
                   "e\r\n\x92sir\r\n"),
            KeysState::kUsable);
  EXPECT_EQ(Holding("strasse"), (std::vector<int64_t>{1}));
  EXPECT_EQ(Holding("AESIR"), (std::vector<int64_t>{2}));
}

TEST_F(SearchKeysFileTest, RecordsOfManyBlocksAreFoundByNumber) {
  std::string text;
  for (int i = 1; i <= 1000; ++i)
    text += (i % 7 == 0 ? "Юрчук " : "plain ") + std::to_string(i) + "\n";
  ASSERT_EQ(Import(text), KeysState::kUsable);
  const std::vector<int64_t> found = Holding("yurchuk", false, 250);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found.front(), 252);
  EXPECT_EQ(found.back(), 994);
  EXPECT_EQ(found.size(), size_t(994 / 7 - 252 / 7 + 1));
  EXPECT_EQ(keys.NextHolding(253, 259, SearchFolded("yurchuk"), false), 259);
  EXPECT_EQ(keys.NextHolding(257, 300, SearchFolded("plain 257"), false), 257);
}

// The scan keeps the piece it read and where it is: searches and reads in any order, near and
// far, across blocks and pieces, give what the file itself holds.
TEST_F(SearchKeysFileTest, SearchesAndReadsInAnyOrderGiveWhatTheFileHolds) {
  std::string text;
  // About 700 KB of keys: several pieces of the file are read.
  for (int i = 1; i <= 9000; ++i) {
    text += (i % 13 == 0 ? "Юрчук " : "plain ") + std::to_string(i) + " " +
            std::string(size_t(40 + i % 29), char('a' + i % 26)) + "\n";
  }
  ASSERT_EQ(Import(text), KeysState::kUsable);
  const std::string file = dir.Read(kKeysFileName);
  std::vector<std::string> lines;
  for (size_t at = 0; int64_t(lines.size()) < keys.Lines(); at = file.find('\n', at) + 1)
    lines.push_back(file.substr(at, file.find('\n', at) - at));
  const std::string folded = SearchFolded("yurchuk");
  auto expected = [&](int64_t from, int64_t limit) {
    for (int64_t n = from; n < limit && n <= keys.Lines(); ++n)
      if (lines[size_t(n - 1)].find(folded) != std::string::npos) return n;
    return std::min<int64_t>(limit, keys.Lines() + 1);
  };
  const std::vector<std::pair<int64_t, int64_t>> searches = {
      {1, 9001},    {14, 9001},   {27, 40},     {8990, 9001}, {3, 4000}, {256, 258},
      {257, 9001},  {260, 261},   {5000, 9001}, {5001, 5100}, {1, 2},    {4000, 9001},
      {8999, 9001}, {6000, 6013}, {6000, 6014}, {100, 9001}};
  std::string k;
  for (const auto& [from, limit] : searches) {
    SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(limit));
    const int64_t hit = keys.NextHolding(from, limit, folded, false);
    EXPECT_EQ(hit, expected(from, limit));
    // A read right after, and one far off, between the searches.
    for (int64_t n : {hit, hit + 1, (hit * 7919) % 9000 + 1}) {
      if (n > keys.Lines()) continue;
      ASSERT_TRUE(keys.Keys(n, k));
      EXPECT_EQ(k, lines[size_t(n - 1)]) << n;
    }
  }
  // Every hit in turn, as --find counts them.
  std::vector<int64_t> all;
  for (int64_t n = 1; n <= keys.Lines(); ++n)
    if (lines[size_t(n - 1)].find(folded) != std::string::npos) all.push_back(n);
  EXPECT_EQ(Holding("yurchuk"), all);
  // Record after record, as a scan of entries reads them.
  for (int64_t n = 1; n <= keys.Lines(); n += 1 + n % 3) {
    ASSERT_TRUE(keys.Keys(n, k));
    ASSERT_EQ(k, lines[size_t(n - 1)]) << n;
  }
}

TEST_F(SearchKeysFileTest, KeysOfAnotherRecordFileOrCutShortAreStale) {
  ASSERT_EQ(Import("Zoë\r\nplain\r\n"), KeysState::kUsable);
  const std::string whole = dir.Read(kKeysFileName);
  // Cut short, or a byte of the trailer changed.
  for (const std::string& damaged :
       {whole.substr(0, whole.size() - 1), whole.substr(0, 10), std::string(),
        whole.substr(0, whole.size() - 20) + "x" + whole.substr(whole.size() - 19)}) {
    dir.Write(kKeysFileName, damaged);
    EXPECT_EQ(keys.Open(), KeysState::kStale);
    EXPECT_FALSE(keys.Usable());
    EXPECT_EQ(keys.NextHolding(1, 3, "zoe", false), 3);
  }
  // Whole again, but beside another record file.
  dir.Write(kKeysFileName, whole);
  EXPECT_EQ(keys.Open(), KeysState::kUsable);
  con.CloseFile(kRecordFile);
  dir.Write(kRecordFileName, dir.Read(kRecordFileName));
  con.OpenRecordFile(kRecordFileName, kRecordFile, kRecordLength);
  EXPECT_EQ(keys.Open(), KeysState::kStale);
}

// A block changed in the file (its trailer and table still whole) is searched by its records' own
// text: exactly the whole file's results for a code page 437 text, whose keys are that text's; the
// romanized records' for the lines of a UTF-8 text there, never a hit the records do not hold.
// The damaged file loses its name, and the next start makes the keys again.
TEST_F(SearchKeysFileTest, ADamagedBlockIsSearchedByItsRecordsAndTheNextStartMakesItAgain) {
  // Lines of one length, so that blocks are of one size and two can change places.
  std::string ascii, utf8;
  const char* words[] = {"alpha", "bravo", "delta"};
  for (int i = 1; i <= 700; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "Line %04d %s\r\n", i, words[i % 3]);
    ascii += line;
    utf8 += i % 5 == 0 ? "Юрчук " + std::string(line) : std::string(line);
  }
  struct Damage {
    const char* what;
    std::set<uint64_t> blocks;  // those that fail their checks
    std::function<void(std::string&)> apply;
  };
  const uint64_t block = 256 * 16;  // the ASCII text's block of keys: 256 lines of 15 and a feed
  const std::vector<Damage> damages = {
      {"a line feed lost, the size kept", {1}, [](std::string& f) { f[299 * 16 + 15] = 'x'; }},
      {"a byte flipped", {0}, [](std::string& f) { f[9 * 16 + 11] ^= 1; }},
      {"two blocks swapped",
       {0, 1},
       [&](std::string& f) {
         std::swap_ranges(f.begin(), f.begin() + long(block), f.begin() + long(block));
       }},
  };
  const std::vector<std::string> texts = {"alpha",      "bravo",   "line 0300",
                                          "0300 bravo", "yurchuk", "line 05"};
  for (const std::string& text : {ascii, utf8}) {
    const bool isUtf8 = &text == &utf8 || text.size() != ascii.size();
    for (const Damage& d : damages) {
      SCOPED_TRACE(std::string(d.what) + (isUtf8 ? ", UTF-8" : ", ASCII"));
      ASSERT_EQ(Import(text), KeysState::kUsable);
      const std::string whole = dir.Read(kKeysFileName);
      const std::string records = dir.Read(kRecordFileName);
      std::vector<std::string> keysOf(1), recordKeysOf(1);
      std::string k;
      for (int64_t n = 1; n <= keys.Lines(); ++n) {
        ASSERT_TRUE(keys.Keys(n, k));
        keysOf.push_back(k);
        k.clear();
        AppendRecordKeys(
            std::string_view(records).substr(size_t(n - 1) * kRecordLength, kRecordLength), k);
        recordKeysOf.push_back(k);
      }
      if (!isUtf8) {
        ASSERT_TRUE(keysOf == recordKeysOf);
      }
      std::string damaged = whole;
      if (isUtf8 && d.blocks.count(1) && !d.blocks.count(0)) {
        // The UTF-8 text's blocks are longer: the same damage in its own second block.
        damaged[keys.IndexAt() / 2 + 7] ^= 1;
      } else {
        d.apply(damaged);
      }
      dir.Write(kKeysFileName, damaged);
      ASSERT_EQ(keys.Open(), KeysState::kUsable);
      for (const std::string& typed : texts) {
        SCOPED_TRACE(typed);
        const std::string folded = SearchFolded(typed);
        std::vector<int64_t> want;
        for (int64_t n = 1; n <= keys.Lines(); ++n) {
          const bool standsIn = d.blocks.count(uint64_t(n - 1) / 256) != 0;
          if ((standsIn ? recordKeysOf : keysOf)[size_t(n)].find(folded) != std::string::npos)
            want.push_back(n);
        }
        EXPECT_EQ(Holding(typed), want);
      }
      EXPECT_TRUE(keys.Damaged());
      // Each record's keys read alone, from pieces read afresh: the whole file's, for a code page
      // 437 text.
      if (!isUtf8) {
        ASSERT_EQ(keys.Open(), KeysState::kUsable);
        for (int64_t n : {int64_t(300), int64_t(1), int64_t(10), int64_t(256), int64_t(257),
                          int64_t(299), int64_t(700)}) {
          ASSERT_TRUE(keys.Keys(n, k)) << n;
          EXPECT_EQ(k, keysOf[size_t(n)]) << n;
        }
      }
      EXPECT_FALSE(std::filesystem::exists(dir.path() / kKeysFileName));
      // The next start makes the keys again from the text, as they were.
      keys.Open();
      con.CloseFile();
      ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(con), ImportResult::kReady);
      ASSERT_EQ(keys.Open(), KeysState::kUsable);
      EXPECT_TRUE(dir.Read(kKeysFileName).substr(0, keys.IndexAt()) ==
                  whole.substr(0, keys.IndexAt()));
      EXPECT_EQ(Holding("line 0300"), (std::vector<int64_t>{300}));
      EXPECT_FALSE(keys.Damaged());
    }
  }
}

// A table that fails its check, or keys made before the blocks had checks, are stale: the next
// start makes them again.
TEST_F(SearchKeysFileTest, ADamagedTableOrKeysWithoutChecksAreStale) {
  ASSERT_EQ(Import("Line 1\r\nLine 2\r\n"), KeysState::kUsable);
  const std::string whole = dir.Read(kKeysFileName);
  std::string damaged = whole;
  damaged[keys.IndexAt()] ^= 1;
  dir.Write(kKeysFileName, damaged);
  EXPECT_EQ(keys.Open(), KeysState::kStale);
  // As the build before the checks wrote them: a table of offsets alone, its own trailer sealed
  // and naming this very record file.
  const std::string keysOnly = whole.substr(0, keys.IndexAt());
  dir.Write(kKeysFileName, keysOnly + CompanionTail({0}, "RAVELOK2", {2, keysOnly.size()},
                                                    *con.Stamp(kRecordFile)));
  EXPECT_EQ(keys.Open(), KeysState::kStale);
  con.CloseFile();
  ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(con), ImportResult::kReady);
  EXPECT_EQ(keys.Open(), KeysState::kUsable);
  EXPECT_EQ(Holding("line 2"), (std::vector<int64_t>{2}));
}

}  // namespace
}  // namespace ravelo
