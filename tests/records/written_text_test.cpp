#include "records/written_text.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "records/record_file.h"
#include "records/search_index.h"
#include "records/search_keys_file.h"
#include "support/as_nobody.h"
#include "support/screen_helpers.h"
#include "ui/layout.h"

namespace ravelo {
namespace {

using test::HeadlessConsole;

struct WrittenTextTest : HeadlessConsole, ::testing::Test {
  // Imports text and opens the text as written beside the records.
  WrittenState Import(const std::string& text) {
    con.CloseFile();
    dir.Write(kSourceFileName, text);
    EXPECT_EQ(RemoveLeftoversAndOpenRecordFile(con, Rebuild::kAlways), ImportResult::kReady);
    return reader.Open();
  }
  std::string LineOf(int64_t n) {
    std::string out;
    EXPECT_TRUE(reader.Line(n, out)) << "record " << n;
    return out;
  }
  WrittenText reader{con};
};

TEST_F(WrittenTextTest, KeepsUtf8LinesAsWrittenAndLeavesAsciiLinesToTheRecords) {
  const std::string e = "e\xCC\x81";  // e and a combining acute: one character of 3 bytes
  std::string han;
  for (int i = 0; i < 100; ++i) han += "田";
  const std::string text = "\xEF\xBB\xBFГригорий Кудряшов\r\nNAME: plain ascii\r\n" + han +
                           "\r\n\r\n" + std::string(90, 'a') + e + "\r\n" + e + "x\r\n";
  ASSERT_EQ(Import(text), WrittenState::kUsable);
  EXPECT_EQ(LineOf(1), "Григорий Кудряшов");  // the BOM dropped
  std::string out;
  EXPECT_FALSE(reader.Line(2, out));  // ASCII: the record holds it as written
  EXPECT_EQ(out, "");
  std::string han80;
  for (int i = 0; i < 80; ++i) han80 += "田";
  EXPECT_EQ(LineOf(3), han80);
  EXPECT_FALSE(reader.Line(4, out));
  EXPECT_EQ(LineOf(5), std::string(80, 'a'));  // cut at 80 characters before the é
  EXPECT_EQ(LineOf(6), e + "x");               // the mark stays with its base
  EXPECT_FALSE(reader.Line(7, out));           // past the last record
  EXPECT_FALSE(reader.Line(0, out));
  // The record file is what it always was.
  EXPECT_EQ(dir.Read(kRecordFileName).substr(0, 17), "Grigorij Kudrasov");
}

TEST_F(WrittenTextTest, LinesOfManyBlocksAreFoundByNumber) {
  std::string text;
  for (int i = 1; i <= 1000; ++i)
    text += (i % 3 == 0 ? "plain " : "Zoë ") + std::to_string(i) + "\n";
  ASSERT_EQ(Import(text), WrittenState::kUsable);
  for (int n : {1, 2, 255, 256, 257, 512, 513, 998, 1000}) {
    std::string out;
    const bool own = reader.Line(n, out);
    EXPECT_EQ(own, n % 3 != 0) << n;
    if (own) {
      EXPECT_EQ(out, "Zoë " + std::to_string(n));
    }
  }
}

TEST_F(WrittenTextTest, ACodePage437TextHasNone) {
  EXPECT_EQ(Import("M\x81ller\r\nplain\r\n"), WrittenState::kNone);
  EXPECT_FALSE(dir.Names().count(kWrittenFileName));
  // Invalid UTF-8 inside UTF-8 makes the whole text code page 437.
  EXPECT_EQ(Import("Zoë\r\nbad \xC3\x28 byte\r\n"), WrittenState::kNone);
}

TEST_F(WrittenTextTest, ACodePage437ImportOverAnOldFileMarksItEmpty) {
  ASSERT_EQ(Import("Zoë\r\n"), WrittenState::kUsable);
  con.CloseFile();
  dir.Write(kSourceFileName, "M\x81ller\r\n");
  ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(con, Rebuild::kAlways), ImportResult::kReady);
  EXPECT_EQ(reader.Open(), WrittenState::kNone);
  EXPECT_TRUE(dir.Names().count(kWrittenFileName));
}

// Damage of every kind makes the file stale: never a wrong line for a record.
struct Damage {
  const char* what;
  void (*apply)(const std::filesystem::path& written, const std::filesystem::path& records);
};

class DamagedWrittenText : public WrittenTextTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedWrittenText, IsStaleAndRebuiltAtTheNextStart) {
  ASSERT_EQ(Import("Zoë 1\r\nZoë 2\r\n"), WrittenState::kUsable);
  con.CloseFile();
  GetParam().apply(dir.path() / kWrittenFileName, dir.path() / kRecordFileName);
  con.OpenRecordFile(kRecordFileName, kRecordFile, kRecordLength);
  EXPECT_EQ(reader.Open(), WrittenState::kStale);
  std::string out;
  EXPECT_FALSE(reader.Line(1, out));
  con.CloseFile();
  // The next start builds both again from the text.
  ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(con), ImportResult::kReady);
  ASSERT_EQ(reader.Open(), WrittenState::kUsable);
  EXPECT_EQ(LineOf(2), "Zoë 2");
}

// The start takes in no edit of the text: only --rebuild does, and the program says on leaving
// that the text is newer. The records are browsed romanized, the damaged file never read.
TEST_P(DamagedWrittenText, AnotherVersionOfTheTextLeavesTheRecordsAsTheyAre) {
  struct Case {
    const char* what;
    std::string text;  // written over the text after the damage
    int age;           // of the text, in seconds after the record file
  } cases[] = {
      {"a text changed since", "Zoë 1 edited\r\nZoë 2\r\n", 10},
      {"an older text of another length", "Zoë 1\r\nZoë 2\r\nZoë 3\r\n", -10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Import("Zoë 1\r\nZoë 2\r\n"), WrittenState::kUsable);
    con.CloseFile();
    const auto records = dir.path() / kRecordFileName;
    GetParam().apply(dir.path() / kWrittenFileName, records);
    const std::string before = dir.Read(kRecordFileName);
    dir.Write(kSourceFileName, c.text);
    std::filesystem::last_write_time(
        dir.path() / kSourceFileName,
        std::filesystem::last_write_time(records) + std::chrono::seconds(c.age));
    ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(con), ImportResult::kReady);
    EXPECT_EQ(dir.Read(kRecordFileName), before);
    EXPECT_EQ(reader.Open(), WrittenState::kStale);
    std::string out;
    EXPECT_FALSE(reader.Line(1, out));
    con.ReadRecord(kRecordFile, 2);
    EXPECT_EQ(con.RecordBuffer(kRecordFile).substr(0, 5), "Zo\x89 2");  // code page 437's ë
  }
}

void CutBy(const std::filesystem::path& p, uintmax_t n) {
  std::filesystem::resize_file(p, std::filesystem::file_size(p) - n);
}

INSTANTIATE_TEST_SUITE_P(
    All, DamagedWrittenText,
    ::testing::Values(
        Damage{"cut short", [](auto& w, auto&) { CutBy(w, 1); }},
        Damage{"cut to nothing", [](auto& w, auto&) { std::filesystem::resize_file(w, 0); }},
        Damage{"a byte of the trailer changed",
               [](auto& w, auto&) {
                 std::fstream f(w, std::ios::in | std::ios::out | std::ios::binary);
                 f.seekp(-20, std::ios::end);
                 f.put('\x7f');
               }},
        Damage{"the record file replaced by a copy",
               [](auto&, auto& r) {
                 const auto copy = r.parent_path() / "copy";
                 std::filesystem::copy_file(r, copy);
                 std::filesystem::rename(copy, r);
               }},
        Damage{"the record file rewritten in place",
               [](auto&, auto& r) {
                 std::fstream f(r, std::ios::in | std::ios::out | std::ios::binary);
                 f.seekp(0);
                 f.put('X');
                 f.close();
                 std::filesystem::last_write_time(
                     r, std::filesystem::last_write_time(r) + std::chrono::seconds(1));
               }},
        Damage{"swapped for another directory's",
               [](auto& w, auto&) {
                 test::TempDir other;
                 other.Write(kSourceFileName, "Zoë 1\r\nZoë 2\r\n");
                 HeadlessBackend keys;
                 Console c(keys, other.path());
                 RemoveLeftoversAndOpenRecordFile(c);
                 c.CloseFile();
                 std::filesystem::copy_file(other.path() / kWrittenFileName, w,
                                            std::filesystem::copy_options::overwrite_existing);
               }}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& c : n)
        if (!isalnum(uint8_t(c))) c = '_';
      return n;
    });

TEST_F(WrittenTextTest, ABlockTableThatPointsOutsideTheFileReadsAsNoLine) {
  ASSERT_EQ(Import("Zoë 1\r\n"), WrittenState::kUsable);
  con.CloseFile();
  // The block's first end, rewritten to lie past the block: the trailer and the binding are
  // whole, so only the reader's own checks stand between it and a wrong line.
  {
    std::fstream f(dir.path() / kWrittenFileName, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(0);
    f.write("\xff\xff\x00\x00", 4);
  }
  con.OpenRecordFile(kRecordFileName, kRecordFile, kRecordLength);
  ASSERT_EQ(reader.Open(), WrittenState::kUsable);
  std::string out;
  EXPECT_FALSE(reader.Line(1, out));
  EXPECT_EQ(out, "");
}

// A record file made before the companion files existed: the import left RAVELO-D.RND alone.
struct OldRecordFileTest : WrittenTextTest {
  // Imports text, then leaves only the record file and the text, the text no newer.
  void OldImport(const std::string& text) {
    ASSERT_NE(Import(text), WrittenState::kStale);
    con.CloseFile();
    std::filesystem::remove(dir.path() / kWrittenFileName);
    std::filesystem::remove(dir.path() / kKeysFileName);
    std::filesystem::remove(dir.path() / kIndexFileName);
    records = dir.Read(kRecordFileName);
    SetAge(kSourceFileName, -10);
  }
  void SetAge(const std::string& name, int seconds) {
    std::filesystem::last_write_time(
        dir.path() / name, std::filesystem::last_write_time(dir.path() / kRecordFileName) +
                               std::chrono::seconds(seconds));
  }
  ImportResult Start() {
    con.CloseFile();
    return RemoveLeftoversAndOpenRecordFile(con);
  }
  std::string records;
};

TEST_F(OldRecordFileTest, ItsTextAsWrittenAndKeysAreBuiltFromTheTextItWasMadeFrom) {
  OldImport("NAME: Григорий Кудряшов\r\nZoë\r\n");
  ASSERT_EQ(Start(), ImportResult::kReady);
  ASSERT_EQ(reader.Open(), WrittenState::kUsable);
  EXPECT_EQ(LineOf(1), "NAME: Григорий Кудряшов");
  EXPECT_EQ(LineOf(2), "Zoë");
  EXPECT_EQ(dir.Read(kRecordFileName), records);
  con.CloseFile(kWrittenFile);
  EXPECT_EQ(SearchKeys(con).Open(), KeysState::kUsable);
}

TEST_F(OldRecordFileTest, ACodePage437TextGetsItsKeysAndNoTextAsWritten) {
  OldImport("NAME: M\x81ller\r\n");
  ASSERT_EQ(Start(), ImportResult::kReady);
  EXPECT_EQ(SearchKeys(con).Open(), KeysState::kUsable);
  EXPECT_EQ(reader.Open(), WrittenState::kNone);
  EXPECT_EQ(dir.Names(), (std::set<std::string>{kRecordFileName, kSourceFileName, kKeysFileName,
                                                kIndexFileName}));
}

TEST_F(OldRecordFileTest, AnotherVersionOfTheTextLeavesTheRecordsAsTheyAre) {
  struct Case {
    const char* what;
    std::string text;  // written over the text after the import
    int age;           // of the text, in seconds after the record file
  } cases[] = {
      {"a text changed since", "NAME: Григорий Кудряшов\r\nZoë\r\n", 10},
      {"an older text of another length", "NAME: Григорий Кудряшов\r\nZoë\r\nmore\r\n", -10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OldImport("NAME: Grigorij\r\nZoe\r\n");
    dir.Write(kSourceFileName, c.text);
    SetAge(kSourceFileName, c.age);
    ASSERT_EQ(Start(), ImportResult::kReady);
    EXPECT_EQ(reader.Open(), WrittenState::kNone);
    EXPECT_EQ(dir.Read(kRecordFileName), records);
    EXPECT_EQ(dir.Names(), (std::set<std::string>{kRecordFileName, kSourceFileName}));
    con.ReadRecord(kRecordFile, 1);
    EXPECT_EQ(con.RecordBuffer(kRecordFile).substr(0, 14), "NAME: Grigorij");
  }
}

TEST_F(OldRecordFileTest, AFolderThatCannotBeWrittenIsBrowsedAsItIs) {
  OldImport("NAME: Григорий Кудряшов\r\n");
  con.CloseFile();
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  EXPECT_TRUE(test::InChildAsNobody([&] {
    HeadlessBackend keys;
    Console other(keys, dir.path());
    if (RemoveLeftoversAndOpenRecordFile(other) != ImportResult::kReady) return false;
    WrittenText text(other);
    // Not built elsewhere either, which a large text would cost at every start.
    return text.Open() == WrittenState::kNone && SearchKeys(other).Open() == KeysState::kNone &&
           other.FileLength(kRecordFile) == 80;
  }));
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(dir.Names(), (std::set<std::string>{kRecordFileName, kSourceFileName}));
}

}  // namespace
}  // namespace ravelo
