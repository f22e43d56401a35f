#include "records/record_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

#include "charset/cp437.h"
#include "records/search_keys_file.h"
#include "support/as_nobody.h"
#include "support/screen_helpers.h"

namespace ravelo {
namespace {

using test::HeadlessConsole;
using test::Records;
using test::RowText;

// HeadlessConsole is a base, so a test body uses con, dir and keys as its own members. Tests that
// need a fresh console for each turn of a loop make a HeadlessConsole themselves and use plain
// TEST.
struct RecordFileTest : HeadlessConsole, ::testing::Test {};

// One row of the import table: what becomes the test's name, so it has to be unique and made of
// letters, digits and underscores; records is the complete expected file, not a part of it.
struct ImportCase {
  const char* what;
  // A std::string, because some inputs hold NUL bytes. Those rows pass an explicit length, as a
  // plain literal would end at its first NUL.
  std::string text;
  std::string records;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
// failure would show the struct's raw bytes.
void PrintTo(const ImportCase& c, std::ostream* os) {
  *os << c.what;
}

// Both ends are included, so Bytes(1, 12) is 12 bytes long. The counter is an int because a
// one-byte counter could not pass 255 and the loop to 255 would not end.
std::string Bytes(int from, int to) {
  std::string s;
  for (int b = from; b <= to; ++b) s += char(b);
  return s;
}

// GoogleTest builds a new fixture object for each row, so no console state passes from one row to
// the next.
class ImportBytes : public RecordFileTest, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(ImportBytes, RecordFileHoldsOneRecordPerLine) {
  const ImportCase& c = GetParam();
  dir.Write(kSourceFileName, c.text);
  // An ASSERT, since the file contents below say nothing about the line rules if the import did
  // not finish.
  ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(con), ImportResult::kReady);
  // Compares the whole file, so a surplus record, a missing one or wrong padding fails as well as
  // wrong text.
  EXPECT_EQ(dir.Read(kRecordFileName), c.records);
  // File 1 is open on the finished file, not on the empty one the import replaced.
  EXPECT_EQ(con.FileLength(kRecordFile), int64_t(c.records.size()));
  // A tone belongs to the missing-text path, which RecordFileNoText checks; a finished import
  // stays silent.
  EXPECT_TRUE(keys.tones.empty());
}

// One line far longer than a record. The surplus has to vanish without spilling into the next
// record, and the "end" line after it shows that reading goes on at the right place.
const std::string k100000(100000, 'y');
// 100,000 Han characters: "wang " 16 times fills the record.
const std::string k100000Han = [] {
  std::string s;
  // Each of these is three bytes in UTF-8, so the line is 300,000 bytes long.
  for (int i = 0; i < 100000; ++i) s += "王";
  return s;
}();
const std::string k100000HanRecord = [] {
  std::string s;
  while (s.size() < 80) s += "wang ";
  // The size grows by five and lands on exactly 80, so the cut takes nothing off here; it would
  // matter for a syllable whose length does not divide 80.
  return s.substr(0, 80);
}();
const std::string k100000Utf8 = [] {
  std::string s;
  // Two bytes in UTF-8 but one, 0x82, in code page 437: a cut made before the conversion would
  // leave 40 characters instead of 80.
  for (int i = 0; i < 100000; ++i) s += "é";
  return s;
}();

// The encoding is judged over all the text before Ctrl-Z: in invalid_late_in_the_file one bad byte
// after 70,000 others keeps the first line's é as two bytes. In
// utf8_character_across_the_first_read the line feed is at offset 65534 and é at 65535 and 65536,
// so a 65,536-byte read would split it. In utf8_cut_inside_a_romanization 76 letters and a blank
// leave three places, which take "wan" of "wang wei".
INSTANTIATE_TEST_SUITE_P(
    TextFiles, ImportBytes,
    ::testing::Values(
        ImportCase{"crlf", "one\r\ntwo\r\n", Records({"one", "two"})},
        ImportCase{"lone_cr", "one\rtwo\r", Records({"one", "two"})},
        ImportCase{"cr_cr_is_an_empty_line", "one\r\rtwo", Records({"one", "", "two"})},
        ImportCase{"only_one_lf_after_cr", "one\r\n\ntwo\r\n", Records({"one", "\ntwo"})},
        ImportCase{"lf_inside_a_line", "one\ntwo\r\nthree\r\n", Records({"one\ntwo", "three"})},
        ImportCase{"cr_after_lf_stays", "one\n\rtwo\r\nx\r\n", Records({"one\n\rtwo", "x"})},
        ImportCase{"nul_dropped", std::string("o\0n\0e\r\n\0\r\n", 10), Records({"one", ""})},
        ImportCase{"ctrl_z_ends_text", "one\r\ntw\x1ao\r\nthree\r\n", Records({"one", "tw"})},
        ImportCase{"ctrl_z_after_line_end", "one\r\n\x1a\r\n", Records({"one"})},
        ImportCase{"no_final_line_end", "one\r\ntwo", Records({"one", "two"})},
        ImportCase{"empty_line", "one\r\n\r\ntwo\r\n", Records({"one", "", "two"})},
        ImportCase{"line_of_81", std::string(80, 'x') + "Z\r\n", std::string(80, 'x')},
        ImportCase{"line_of_100000", k100000 + "\r\nend", Records({k100000, "end"})},
        ImportCase{"control_bytes", Bytes(0, 255),  // 13 ends the first line, 26 the text
                   Records({Bytes(1, 12), Bytes(14, 25)})},
        ImportCase{"high_and_escape_bytes", "\xff\xfe\x80\x1b[2J\xb0\r\n",
                   Records({"\xff\xfe\x80\x1b[2J\xb0"})},
        ImportCase{"only_a_nul", std::string(1, '\0'), Records({""})},
        ImportCase{"only_ctrl_z", "\x1a", ""},
        // A text without any CR has Unix line ends; a single CR anywhere keeps the rules above.
        ImportCase{"unix_lf", "one\ntwo\n", Records({"one", "two"})},
        ImportCase{"unix_empty_lines_no_final_lf", "\none\n\ntwo", Records({"", "one", "", "two"})},
        ImportCase{"unix_nul_and_ctrl_z", std::string("o\0ne\ntw\x1ao\n", 11),
                   Records({"one", "tw"})},
        ImportCase{"unix_line_of_81", std::string(80, 'x') + "Z\nend",
                   Records({std::string(80, 'x'), "end"})},
        ImportCase{"one_cr_at_the_end_keeps_cr_rules", "a\nb\nc\r", Records({"a\nb\nc"})},
        ImportCase{"cr_after_ctrl_z_does_not_count", "a\nb\x1a\r\n", Records({"a", "b"})},
        // Valid UTF-8 with a multi-byte character becomes code page 437 before the cut at 80.
        ImportCase{"utf8_unix", "NAME: José Müller\nZoë Straße\n",
                   Records({"NAME: Jos\x82 M\x81ller", "Zo\x89 Stra\xe1\x65"})},
        ImportCase{"utf8_crlf_cp437_has_them", "½ ═╗ αΣ µ°\r\n",
                   Records({"\xab \xcd\xbb \xe0\xe4 \xe6\xf8"})},
        // What code page 437 lacks is romanized, and what has no Latin form becomes "?".
        ImportCase{"utf8_romanized", "Łukasz Żółć, Søren Ørsted 😀\r\n",
                   Records({"Lukasz Z\xa2lc, Soren Orsted ?"})},
        ImportCase{"utf8_scripts_romanized", "Δημήτρης Παπαδόπουλος; Иван; 王伟; 김민준\n",
                   Records({"Demetres Papadopoulos; Ivan; wang wei; gimminjun"})},
        ImportCase{"utf8_glyphs_that_do_not_act_kept", "☺◘→←⌂\r\n",
                   Records({"\x01\x08\x1a\x1b\x7f"})},
        ImportCase{"utf8_ascii_controls_stay", "é\tx\x07\r\n", Records({"\x82\tx\x07"})},
        ImportCase{"utf8_bom_at_start_dropped",
                   "\xEF\xBB\xBF"
                   "abc\r\n",
                   Records({"abc"})},
        ImportCase{"utf8_bom_in_the_middle",
                   "a\xEF\xBB\xBF"
                   "b é\n",
                   Records({"ab \x82"})},
        ImportCase{"utf8_cut_after_80_characters", std::string(79, 'x') + "éü\n",
                   Records({std::string(79, 'x') + "\x82"})},
        ImportCase{"utf8_cut_inside_a_romanization", std::string(76, 'x') + " 王伟\n",
                   Records({std::string(76, 'x') + " wan"})},
        ImportCase{"utf8_line_of_100000_han", k100000Han + "\nend",
                   Records({k100000HanRecord, "end"})},
        ImportCase{"utf8_line_of_100000", k100000Utf8 + "\nend",
                   Records({std::string(80, '\x82'), "end"})},
        ImportCase{"utf8_character_across_the_first_read", std::string(65534, 'a') + "\né\n",
                   Records({std::string(80, 'a'), "\x82"})},
        // Anything not valid UTF-8 is code page 437, byte for byte.
        ImportCase{"cp437_file", "Jos\x82 M\x81ller\r\n", Records({"Jos\x82 M\x81ller"})},
        ImportCase{"invalid_late_in_the_file", "é\n" + std::string(70000, 'a') + "\xff\n",
                   Records({"\xc3\xa9", std::string(70000, 'a') + "\xff"})},
        ImportCase{"lone_surrogate", "é \xED\xA0\x80\n", Records({"\xc3\xa9 \xed\xa0\x80"})},
        ImportCase{"overlong_slash", "é \xC0\xAF \xE0\x80\xAF\n",
                   Records({"\xc3\xa9 \xc0\xaf \xe0\x80\xaf"})},
        ImportCase{"past_u10ffff", "é \xF4\x90\x80\x80\n", Records({"\xc3\xa9 \xf4\x90\x80\x80"})},
        ImportCase{"cut_off_by_the_end", "é\n\xC3", Records({"\xc3\xa9", "\xc3"})},
        ImportCase{"cut_off_by_ctrl_z", "é\xC3\x1a\xA9", Records({"\xc3\xa9\xc3"})},
        ImportCase{"invalid_after_ctrl_z_does_not_count", "é\n\x1a\xff", Records({"\x82"})}),
    [](const auto& info) { return std::string(info.param.what); });

// The glyphs of the bytes the screen acts on (♪ for 13, ○ for 9 ...) never become those bytes:
// whatever the romanization makes of them, a record shows them rather than acting.
TEST_F(RecordFileTest, GlyphsOfActingBytesNeverBecomeThem) {
  std::string text;
  // Glyphs of bytes that do not act are left out because they may come back as their own byte, as
  // ◘ does as 8 in utf8_glyphs_that_do_not_act_kept.
  for (int b = 1; b < 32; ++b)
    if (cp437::ActsWhenPrinted(uint8_t(b))) cp437::AppendUtf8(text, cp437::ToUnicode(uint8_t(b)));
  dir.Write(kSourceFileName, text + "\n");
  ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(con), ImportResult::kReady);
  const std::string record = dir.Read(kRecordFileName);
  // All the glyphs stand in one line, so they give one record. An ASSERT, because record[0] is
  // read next.
  ASSERT_EQ(record.size(), 80u);
  // Shows that the glyphs left something behind; a blank record would pass the loop below without
  // proving anything.
  EXPECT_NE(record[0], ' ');
  // The cast to uint8_t keeps bytes above 127 from turning negative where char is signed, and the
  // cast to int prints a number instead of the raw character.
  for (char c : record) EXPECT_FALSE(cp437::ActsWhenPrinted(uint8_t(c))) << int(uint8_t(c));
}

TEST_F(RecordFileTest, GoodImportShowsTheBlinkingMessageAndLeavesNoTemporaryFile) {
  std::string text, expected;
  for (int k = 1; k <= 150; ++k) {
    const std::string line(size_t(k % 97), char('a' + k % 26));
    text += line + "\r\n";
    expected += Records({line});
  }
  dir.Write(kSourceFileName, text);
  ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(con), ImportResult::kReady);

  EXPECT_EQ(dir.Read(kRecordFileName).size(), 80u * 150);
  EXPECT_EQ(dir.Read(kRecordFileName), expected);
  EXPECT_EQ(dir.Names(), (std::set<std::string>{kRecordFileName, kSourceFileName, kKeysFileName,
                                                kIndexFileName}));
  EXPECT_EQ(dir.Read(kSourceFileName), text);

  const std::string message = "Making RAVELO-D.RND (a random access file) from RAVELO-D.TXT...";
  EXPECT_EQ(RowText(con, 1, 1, int(message.size())), message);
  EXPECT_EQ(con.ReadCellAttribute(1, 1), 0x8F);  // bright white on black, blinking
  EXPECT_EQ(con.CursorRow(), 2);
  EXPECT_EQ(con.CursorCol(), 1);

  // Reads go to the finished records through file 1's buffer.
  con.ReadRecord(kRecordFile, 150);
  EXPECT_EQ(con.RecordBuffer(kRecordFile), expected.substr(149 * 80));
  EXPECT_FALSE(con.AtEndOfFile(kRecordFile));
  con.ReadRecord(kRecordFile, 151);
  EXPECT_TRUE(con.AtEndOfFile(kRecordFile));
}

TEST_F(RecordFileTest, RecordFileWithContentIsUsedAsItIsWithoutTheText) {
  dir.Write(kRecordFileName, "abc");  // not even one whole record: still not rebuilt
  ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(con), ImportResult::kReady);
  EXPECT_EQ(dir.Read(kRecordFileName), "abc");
  EXPECT_EQ(dir.Names(), std::set<std::string>{kRecordFileName});  // the text was not even created
  // A blank first row means that the import message was not shown, so no import ran.
  EXPECT_EQ(RowText(con, 1), std::string(80, ' '));
  con.ReadRecord(kRecordFile, 1);
  // A record cut short by the end of the file reads as its three bytes followed by 77 NULs, not
  // blanks.
  EXPECT_EQ(con.RecordBuffer(kRecordFile), "abc" + std::string(77, '\0'));

  // A changed text file does not rebuild it either.
  HeadlessBackend keys2;
  // A second console on the same folder plays a later start, while the first still has the record
  // file open.
  Console con2{keys2, dir.path()};
  dir.Write(kSourceFileName, "new\r\n");
  ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(con2), ImportResult::kReady);
  EXPECT_EQ(dir.Read(kRecordFileName), "abc");
}

TEST_F(RecordFileTest, RebuildReplacesARecordFileWithContentByTheTextInOneStep) {
  dir.Write(kRecordFileName, Records({"old one", "old two", "old three"}));
  dir.Write(kSourceFileName, "new\r\n\r\nlines\r\n");
  ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(con, Rebuild::kAlways), ImportResult::kReady);
  EXPECT_EQ(dir.Read(kRecordFileName), Records({"new", "", "lines"}));
  EXPECT_EQ(dir.Names(), (std::set<std::string>{kRecordFileName, kSourceFileName, kKeysFileName,
                                                kIndexFileName}));
  const std::string message = "Making RAVELO-D.RND (a random access file) from RAVELO-D.TXT...";
  EXPECT_EQ(RowText(con, 1, 1, int(message.size())), message);
  // File 1 reads the new records, not the old file it had open before the rename.
  EXPECT_EQ(con.FileLength(kRecordFile), 240);
  con.ReadRecord(kRecordFile, 3);
  EXPECT_EQ(con.RecordBuffer(kRecordFile), Records({"lines"}));
}

TEST_F(RecordFileTest, RebuildWithoutTextKeepsTheRecordFile) {
  const std::string old = Records({"old"});
  dir.Write(kRecordFileName, old);
  dir.Write(kSourceFileName, "");
  ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(con, Rebuild::kAlways), ImportResult::kEmptyText);
  EXPECT_EQ(dir.Read(kRecordFileName), old);
  EXPECT_EQ(dir.Names(), (std::set<std::string>{kRecordFileName, kSourceFileName}));
}

TEST(RecordFileNoText, ToneAndMessageAndTheFolderLeftAsItWas) {
  struct Case {
    const char* what;
    bool recordFileThere;
    bool textThere;
    ImportResult result;
    std::string message;
  };
  const std::string missing = "YOU NEED A COPY OF RAVELO-D.TXT IN THE CURRENT DIRECTORY";
  // An empty text is there: its message says so, and does not send the user to look for it.
  const std::string empty = "RAVELO-D.TXT IN THE CURRENT DIRECTORY IS EMPTY";
  for (const Case& c :
       {Case{"empty record file, no text", true, false, ImportResult::kNoText, missing},
        Case{"no record file, no text", false, false, ImportResult::kNoText, missing},
        Case{"empty text", true, true, ImportResult::kEmptyText, empty},
        Case{"empty text, no record file", false, true, ImportResult::kEmptyText, empty}}) {
    SCOPED_TRACE(c.what);
    HeadlessConsole h;
    if (c.recordFileThere) h.dir.Write(kRecordFileName, "");
    if (c.textThere) h.dir.Write(kSourceFileName, "");
    const std::set<std::string> before = h.dir.Names();
    h.con.SetColors(15);  // as the start-up leaves them

    ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(h.con), c.result);

    ASSERT_EQ(h.keys.tones.size(), 1u);
    EXPECT_EQ(h.keys.tones[0].first, 500);
    EXPECT_NEAR(h.keys.tones[0].second, 1 / 18.2, 1e-9);
    const std::string& message = c.message;
    EXPECT_EQ(RowText(h.con, 1), message + std::string(80 - message.size(), ' '));
    EXPECT_EQ(h.con.ReadCellAttribute(1, 1), 0x0F);
    EXPECT_EQ(h.con.CursorRow(), 1);
    EXPECT_EQ(h.con.CursorCol(), int(message.size()) + 1);
    EXPECT_EQ(RowText(h.con, 2), std::string(80, ' '));

    EXPECT_EQ(h.dir.Names(), before);
    if (c.recordFileThere) {
      EXPECT_EQ(h.dir.Read(kRecordFileName), "");
    }
    EXPECT_THROW(h.con.FileLength(kRecordFile), ConsoleError);  // every file closed
  }
}

TEST_F(RecordFileTest, FilesWhoseNamesDifferInCaseAreTheSameFiles) {
  dir.Write("ravelo-d.rnd", "");
  dir.Write("Ravelo-D.txt", "lower\r\n");
  ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(con), ImportResult::kReady);
  EXPECT_EQ(dir.Names(),
            (std::set<std::string>{"ravelo-d.rnd", "Ravelo-D.txt", kKeysFileName, kIndexFileName}));
  EXPECT_EQ(dir.Read("ravelo-d.rnd"), Records({"lower"}));
  EXPECT_EQ(con.FileLength(kRecordFile), 80);
}

// The bundled sample: it imports line for line, it has what the browser's features show off, and
// it shows as written: no label stamped over a row's first characters, none covered by a "**"
// line, and no label in small letters that a reader would take for an entry's start. Lines that
// show those rules are in tests/e2e/fixtures/label-rules.txt.
TEST(RecordFileSample, ImportsLineForLineAndHasEveryKindOfLine) {
  const char* examples = std::getenv("RAVELO_EXAMPLES");
  // The environment variable wins. Otherwise the folder is found from this source file: three
  // parent_path steps go from tests/records/record_file_test.cpp to the root above tests. If the
  // compiler was given a relative path, that only works from the matching working directory.
  const std::filesystem::path folder =
      examples
          ? std::filesystem::path(examples)
          : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "examples";
  const std::filesystem::path sample = folder / "RAVELO-D.TXT";
  // Binary mode, as a text-mode read on Windows would turn CR LF into LF and the split below would
  // find no line.
  std::ifstream in(sample, std::ios::binary);
  ASSERT_TRUE(in) << sample;
  const std::string text(std::istreambuf_iterator<char>(in), {});

  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  // After the loop start stands behind the last CR LF, so it equals the size only if no unfinished
  // line follows.
  EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
  EXPECT_GE(lines.size(), 150u);
  std::string expected;
  int names = 0, stars = 0, blanks = 0;
  for (const auto& l : lines) {
    EXPECT_LE(l.size(), 80u) << l;
    // The explicit length of 4 keeps the NUL in the set. A lone CR would split the line in the
    // import, Ctrl-Z would end the text and a NUL would be dropped.
    EXPECT_EQ(l.find_first_of(std::string("\r\n\x1a\0", 4)), std::string::npos) << l;
    expected += Records({l});
    // A bool adds 0 or 1, so these count lines, not occurrences.
    names += l.find("NAME:") != std::string::npos;
    stars += l.find("**") != std::string::npos;
    blanks += l.empty();
  }
  for (const char* label : {"NAME:", "ADDRESS:", "EDUCATION:", "DUTIES:", "RESEARCH:", "TEACHING:",
                            "**", "@example.org"}) {
    EXPECT_NE(text.find(label), std::string::npos) << label;
  }
  for (const auto& l : lines) {
    int labels = 0;
    for (const char* label :
         {"NAME:", "ADDRESS:", "EDUCATION", "DUTIES:", "RESEARCH:", "TEACHING:"}) {
      const size_t at = l.find(label);
      if (at == std::string::npos) continue;
      ++labels;
      EXPECT_EQ(at, 0u) << "a label in mid-line: " << l;
    }
    EXPECT_LE(labels, 1) << l;
    if (l.starts_with("**")) {
      EXPECT_EQ(labels, 0) << "a label under a ** line: " << l;
    }
    EXPECT_FALSE(l.starts_with("Name:")) << l;
  }
  EXPECT_GE(names, 15);
  EXPECT_GE(stars, 3);
  EXPECT_GE(blanks, 10);

  HeadlessConsole h;
  h.dir.Write(kSourceFileName, text);
  ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(h.con), ImportResult::kReady);
  EXPECT_EQ(h.dir.Read(kRecordFileName), expected);
  // 62 records are 4,960 bytes, and the file is a multiple of 80, so more than 5,000 means at
  // least 63 records.
  EXPECT_GT(expected.size(), 5000u);  // more than the 62 records the browser refuses
}

}  // namespace
}  // namespace ravelo

namespace ravelo {
namespace {

// Another program that swaps the name right after the import gave it to the records (a user of a
// shared folder creating and removing links there) does not change what is read: file 1 is the
// file the import built.
TEST(RecordFileRace, TheRecordsReadAreTheOnesTheImportBuilt) {
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary file" : "unnamed temporary file");
    HeadlessConsole h;
    h.con.UseNamedTempFiles(named);
    h.dir.Write(kSourceFileName, "NAME: built\r\nline\r\n");
    h.con.AfterNamingForTests([&] {
      h.dir.Write("swap", "");
      std::filesystem::rename(h.dir.path() / "swap", h.dir.path() / kRecordFileName);
    });
    ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(h.con), ImportResult::kReady);
    EXPECT_EQ(h.con.FileLength(kRecordFile), 160);
    h.con.ReadRecord(kRecordFile, 1);
    EXPECT_EQ(h.con.RecordBuffer(kRecordFile), Records({"NAME: built"}));
    EXPECT_FALSE(h.con.IsUnnamed(kRecordFile));
  }
}

// A share that the user may read but not write: the import goes into a file that never gets a
// name, and that is what is read; nothing is made in the share. A text that cannot be read is
// refused with a message naming it, its folder and the reason.
TEST(RecordFileReadOnly, AFolderThatCannotBeWrittenIsImportedIntoAnUnnamedFile) {
  struct Case {
    const char* what;
    bool emptyRecordFile;
    mode_t textMode;
    const char* failure;  // empty: imported
  };
  for (const Case& c : {Case{"only the text", false, 0444, ""},
                        Case{"an empty record file beside it", true, 0444, ""},
                        Case{"a text that cannot be read", false, 0000,
                             "cannot read RAVELO-D.TXT in /share: Permission denied"}}) {
    SCOPED_TRACE(c.what);
    HeadlessConsole h;
    h.dir.Write(kSourceFileName, "NAME: one\r\nline\r\nNAME: two\r\n");
    if (c.emptyRecordFile) h.dir.Write(kRecordFileName, "");
    ASSERT_EQ(::chmod((h.dir.path() / kSourceFileName).c_str(), c.textMode), 0);
    ASSERT_EQ(::chmod(h.dir.path().c_str(), 0555), 0);
    const std::set<std::string> before = h.dir.Names();
    EXPECT_TRUE(test::InChildAsNobody([&] {
      HeadlessBackend keys;
      Console other(keys, h.dir.path());
      try {
        if (RemoveLeftoversAndOpenRecordFile(other, Rebuild::kWhenEmpty, "/share") !=
            ImportResult::kReady)
          return false;
      } catch (const ConsoleError& e) {
        return e.what() == std::string(c.failure);
      }
      other.ReadRecord(kRecordFile, 3);
      return c.failure[0] == 0 && other.IsUnnamed(kRecordFile) &&
             other.FileLength(kRecordFile) == 240 &&
             other.RecordBuffer(kRecordFile) == Records({"NAME: two"});
    }));
    ::chmod(h.dir.path().c_str(), 0755);
    EXPECT_EQ(h.dir.Names(), before);
    if (c.emptyRecordFile) {
      EXPECT_EQ(h.dir.Read(kRecordFileName), "");
    }
  }
}

TEST(RecordFile, TheMissingTextMessageNamesAGivenFolder) {
  EXPECT_EQ(MissingTextMessage(""), "YOU NEED A COPY OF RAVELO-D.TXT IN THE CURRENT DIRECTORY");
  EXPECT_EQ(MissingTextMessage("/srv/staff"), "YOU NEED A COPY OF RAVELO-D.TXT IN /srv/staff");
  EXPECT_EQ(MissingTextMessage("a\nb\x1b[2J"), "YOU NEED A COPY OF RAVELO-D.TXT IN a?b?[2J");
  EXPECT_EQ(EmptyTextMessage("/srv/st\aff"), "RAVELO-D.TXT IN /srv/st?ff IS EMPTY");
}

}  // namespace
}  // namespace ravelo
