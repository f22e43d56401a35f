#include "records/import_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "charset/kanji_reading.h"
#include "charset/romanize.h"
#include "records/record_file.h"
#include "records/search_keys_file.h"
#include "support/screen_helpers.h"
#include "ui/layout.h"

namespace ravelo {
namespace {

// Lines of many scripts, and the ones that take the import's odd paths: marks without a base,
// invalid UTF-8 inside valid, a Han line longer than a record, blank and ASCII lines.
std::vector<std::string> MixedLines() {
  std::vector<std::string> lines = {
      "NAME: Григорий Кудряшов",
      "田中 学, 佐々木 東京都",
      "김민지 박영수",
      "عبد اللطيف طه",
      "כהן דוד",
      "Ελένη Παπαδοπούλου",
      "Hauptstraße 5, Næss",
      "მაჭარაშვილი Ղազարյան",
      "",
      "plain ASCII line",
      "bad \xC3 byte \xFF in Кудряшов",
      std::string(300, 'x'),
  };
  std::string marks = "a";
  for (int i = 0; i < 200; ++i) marks += "\xCC\x81";
  lines.push_back(marks);
  std::string han;
  for (int i = 0; i < 400; ++i) han += "莫";
  lines.push_back(han);
  return lines;
}

std::vector<ImportedLine> Done(const std::vector<std::string>& lines, size_t copies, bool utf8,
                               ImportWorkers* workers) {
  std::vector<ImportedLine> block;
  for (size_t c = 0; c < copies; ++c)
    for (const std::string& s : lines) block.push_back({s + " " + std::to_string(c), {}, {}, {}});
  std::vector<ImportedLine*> each;
  for (ImportedLine& l : block) each.push_back(&l);
  if (workers)
    workers->Run(each, utf8);
  else
    for (ImportedLine& l : block) ImportLine(l, utf8);
  return block;
}

void ExpectSame(const std::vector<ImportedLine>& got, const std::vector<ImportedLine>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].record, want[i].record) << "line " << i;
    EXPECT_EQ(got[i].written, want[i].written) << "line " << i;
    EXPECT_EQ(got[i].keys, want[i].keys) << "line " << i;
  }
}

TEST(ImportWorkersTest, HelpersGiveWhatOneProcessGivesInTheLinesOrder) {
  const std::vector<std::string> lines = MixedLines();
  ImportWorkers workers(3);
  // Blocks that do not share out evenly, one smaller than the helpers, none at all; the helpers
  // serve one block after another.
  for (size_t copies : {size_t(7), size_t(1), size_t(0), size_t(40)}) {
    SCOPED_TRACE(copies);
    const std::vector<ImportedLine> want = Done(lines, copies, true, nullptr);
    ExpectSame(Done(lines, copies, true, &workers), want);
  }
  // Parts too large to wait in a helper's socket behind another, each sent once the helper has
  // nothing else.
  std::vector<std::string> longLines;
  for (const std::string& l : lines) {
    std::string wide;
    while (wide.size() < 3000) wide += l + " ";
    longLines.push_back(wide);
  }
  ExpectSame(Done(longLines, 30, true, &workers), Done(longLines, 30, true, nullptr));
  // A code page 437 text: the record is the line, the keys its glyphs'.
  const std::vector<std::string> cp437 = {
      "Stra\xE1"
      "e",
      "\x92sir", "", "plain"};
  ExpectSame(Done(cp437, 5, false, &workers), Done(cp437, 5, false, nullptr));
}

// Helpers that made their romanizers from other lines first answer as the others do, and what
// those lines made is not taken for the first block's.
TEST(ImportWorkersTest, WarmedHelpersGiveWhatOneProcessGives) {
  const std::vector<std::string> lines = MixedLines();
  for (int helpers : {1, 3}) {
    SCOPED_TRACE(helpers);
    ImportWorkers workers(helpers);
    const std::vector<std::string_view> warm = {"Юрчук Олена", "張玉梅"};
    workers.Warm(warm);
    for (size_t copies : {size_t(2), size_t(9)})
      ExpectSame(Done(lines, copies, true, &workers), Done(lines, copies, true, nullptr));
  }
}

TEST(ImportWorkersTest, TheLinesAreMadeWhereNoHelperStarts) {
  const std::vector<std::string> lines = MixedLines();
  ImportWorkers none(0);
  ExpectSame(Done(lines, 3, true, &none), Done(lines, 3, true, nullptr));
}

struct ImportOnEveryCoreTest : test::HeadlessConsole, ::testing::Test {};

// A text large enough to be worked on every core, in several blocks: each record, its text as
// written and its keys are those of its own line.
TEST_F(ImportOnEveryCoreTest, EachRecordHoldsItsOwnLinesKeys) {
  // Without the invalid line, which would make the whole text code page 437.
  std::vector<std::string> lines = MixedLines();
  std::erase_if(lines, [](const std::string& s) { return s.starts_with("bad"); });
  std::vector<std::string> all;
  std::string text;
  for (int c = 0; text.size() < (3u << 20); ++c)
    for (const std::string& s : lines) {
      all.push_back(s + " " + std::to_string(c));
      text += all.back() + "\r\n";
    }
  dir.Write(kSourceFileName, text);
  ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(con, Rebuild::kAlways), ImportResult::kReady);
  SearchKeys keys(con);
  ASSERT_EQ(keys.Open(), KeysState::kUsable);
  ASSERT_EQ(keys.Lines(), int64_t(all.size()));
  std::string got;
  for (size_t i = 0; i < all.size(); i += 97) {
    ImportedLine want{all[i], {}, {}, {}};
    ImportLine(want, true);
    ASSERT_TRUE(keys.Keys(int64_t(i + 1), got));
    EXPECT_EQ(got, want.keys) << "record " << i + 1;
    con.ReadRecord(kRecordFile, int64_t(i + 1));
    want.record.resize(kRecordLength, ' ');
    EXPECT_EQ(con.RecordBuffer(kRecordFile), want.record) << "record " << i + 1;
  }
}

// The romanizers are made in the helpers only: the process that goes on to browse never holds
// them, small text or large.
TEST_F(ImportOnEveryCoreTest, TheBrowsingProcessMakesNoRomanizer) {
  for (const size_t copies : {size_t(1), size_t(3000)}) {
    SCOPED_TRACE(copies);
    UseRomanizationRules(kRomanizationRules);
    UseKanjiDictionaries();
    std::string text;
    for (size_t c = 0; c < copies; ++c) text += "NAME: Григорий Кудряшов\r\n田中 学\r\nplain\r\n";
    dir.Write(kSourceFileName, text);
    ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(con, Rebuild::kAlways), ImportResult::kReady);
    EXPECT_FALSE(RomanizationOpened());
    EXPECT_FALSE(KanjiDictionaryOpened());
    con.ReadRecord(kRecordFile, 1);
    EXPECT_EQ(con.RecordBuffer(kRecordFile).substr(0, 12), "NAME: Grigor");
    {
      // The helpers did read the kanji.
      SearchKeys keys(con);
      std::string got;
      ASSERT_EQ(keys.Open(), KeysState::kUsable);
      ASSERT_TRUE(keys.Keys(2, got));
      EXPECT_NE(got.find("tanaka manabu"), std::string::npos) << got;
    }
    con.CloseFile();
  }
}

// A text that reads as UTF-8 for its first pieces and then is not: a code page 437 text, each
// record its line's own bytes.
TEST_F(ImportOnEveryCoreTest, ATextThatTurnsOutCodePage437IsNotRomanized) {
  UseRomanizationRules(kRomanizationRules);
  std::string text;
  while (text.size() < (300u << 10)) text += "NAME: Григорий Кудряшов\r\nplain\r\n";
  text += "M\x81ller\r\n";
  dir.Write(kSourceFileName, text);
  ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(con, Rebuild::kAlways), ImportResult::kReady);
  EXPECT_FALSE(RomanizationOpened());
  con.ReadRecord(kRecordFile, 1);
  EXPECT_EQ(con.RecordBuffer(kRecordFile).substr(0, 16),
            "NAME: \xD0\x93\xD1\x80\xD0\xB8\xD0\xB3\xD0\xBE");
  con.ReadRecord(kRecordFile, int64_t(std::count(text.begin(), text.end(), '\n')));
  EXPECT_EQ(con.RecordBuffer(kRecordFile).substr(0, 6), "M\x81ller");
  con.CloseFile();
}

}  // namespace
}  // namespace ravelo
