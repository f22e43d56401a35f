#include "records/written_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "records/record_file.h"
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

}  // namespace
}  // namespace ravelo
