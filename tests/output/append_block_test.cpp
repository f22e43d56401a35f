#include "output/append_block.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "records/record_file.h"
#include "records/written_text.h"
#include "support/as_nobody.h"
#include "support/screen_helpers.h"

namespace ravelo {
namespace {

using test::HeadlessConsole;
using test::Records;

constexpr float kFast = 0.001f;

// Three entries behind a line that belongs to none; the second starts mid-line, and "name:" in
// lower case starts nothing.
const std::string kDirectory = Records({
    "Staff directory",        // 1
    "NAME:",                  // 2
    "Ann Able",               // 3
    "",                       // 4
    "  ADDRESS:  1 Road   ",  // 5
    "x  NAME: mid",           // 6
    "Bob",                    // 7
    "NAME: C",                // 8
    "name: lower case",       // 9
    "last line",              // 10
});
constexpr int kLastRecord = 10;

std::string Crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

struct AppendFixture : HeadlessConsole {
  AppendFixture() {
    dir.Write("RAVELO-D.RND", kDirectory);
    con.OpenRecordFile("RAVELO-D.RND", 1, 80);
  }
};

struct BlockCase {
  const char* what;
  int64_t bottomLine;
  std::vector<std::string> lines;
};

TEST(AppendBlock, WritesTheEntryAroundTheBottomRow) {
  const std::vector<std::string> entryA = {"NAME:", "Ann Able", "", "  ADDRESS:  1 Road"};
  const std::vector<std::string> entryB = {"x  NAME: mid", "Bob"};
  const std::vector<std::string> entryC = {"NAME: C", "name: lower case", "last line"};
  const BlockCase cases[] = {
      {"inside an entry, blank lines empty, leading blanks kept", 3, entryA},
      {"last line of an entry, before a mid-line NAME:", 5, entryA},
      {"on a mid-line NAME: line saves the entry above", 6, entryA},
      {"inside an entry that starts mid-line", 7, entryB},
      {"on a NAME: line saves the entry above", 8, entryB},
      {"no NAME: above starts at record 1", 2, {"Staff directory"}},
      {"record 1 itself", 1, {"Staff directory"}},
      {"lower-case name: is no entry start", 9, entryC},
      {"last record", kLastRecord, entryC},
      {"one past the end, as after Down at the end", kLastRecord + 1, entryC},
      {"several past the end, as after a multi-search", kLastRecord + 14, entryC},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AppendFixture f;
    AppendBlock(f.con, c.bottomLine, kFast);
    EXPECT_EQ(f.dir.Read("OUTPUT"), Crlf(c.lines));
    // The browser redraws from record bottomLine, read last.
    std::string expected = kDirectory.size() >= size_t(c.bottomLine) * 80
                               ? kDirectory.substr(size_t(c.bottomLine - 1) * 80, 80)
                               : std::string(80, '\0');
    EXPECT_EQ(f.con.RecordBuffer(1), expected);
    EXPECT_EQ(f.con.AtEndOfFile(1), c.bottomLine > kLastRecord);
  }
}

// The same entry in a UTF-8 locale and in any other (LANG=C): the characters the screen shows, or
// the bytes as they are.
TEST(AppendBlock, UnicodeInAUtf8LocaleAndTheBytesOtherwise) {
  const std::string entry = Records({
      "NAME: Jos\x82 M\x81ller   ",           // é ü, trailing blanks
      "\tTab\x01\x1a\xcd\xe1\xff",            // tab, ☺ → ═ ß and a no-break space at the end
      std::string("nul at the end\0\0", 16),  // shown as blanks, so dropped as blanks
      "NAME: next",
  });
  struct Case {
    bool utf8;
    std::string output;
  } cases[] = {
      {true,
       "NAME: José Müller\r\n"
       "\tTab☺→═ß\u00A0\r\n"
       "nul at the end\r\n"},
      {false,
       "NAME: Jos\x82 M\x81ller\r\n"
       "\tTab\x01\x1a\xcd\xe1\xff\r\n" +
           std::string("nul at the end\0\0\r\n", 18)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8 ? "UTF-8 locale" : "LANG=C");
    HeadlessConsole h;
    h.keys.utf8Locale = c.utf8;
    h.dir.Write("RAVELO-D.RND", entry);
    h.con.OpenRecordFile("RAVELO-D.RND", 1, 80);
    AppendBlock(h.con, 2, kFast);
    EXPECT_EQ(h.dir.Read("OUTPUT"), c.output);
  }
}

TEST(AppendBlock, SoundsToneAndShowsNoticeThenRestoresTheScreen) {
  AppendFixture f;
  f.con.SetColors(15, 1);
  for (int row = 1; row <= 23; ++row) {
    f.con.MoveCursor(row, 1);
    f.con.PrintText(std::string(80, char('a' + row % 26)));
  }
  f.con.SetColors(30, 5);  // a blinking cell under the panel
  f.con.MoveCursor(11, 40);
  f.con.PrintText("*");
  const CellGrid before = f.con.Cells();

  AppendBlock(f.con, 3, kFast);

  ASSERT_EQ(f.keys.tones.size(), 1u);
  EXPECT_EQ(f.keys.tones[0].first, 1500);
  EXPECT_DOUBLE_EQ(f.keys.tones[0].second, 0.3 / 18.2);

  // What the pause presented: the notice on the light grey face.
  const CellGrid& shown = f.keys.presented;
  std::string notice;
  for (int c = 20; c < 54; ++c) notice += char(shown[10][c - 1].ch);
  EXPECT_EQ(notice, " APPENDING TEXT to file OUTPUT... ");
  EXPECT_EQ(shown[10][19].attr, MakeAttribute(15, 0));
  EXPECT_EQ(shown[10][52].attr, MakeAttribute(15, 0));
  EXPECT_EQ(shown[10][53].attr, MakeAttribute(15, 7));  // face right of the text
  EXPECT_EQ(shown[9][9].attr, MakeAttribute(15, 7));    // face, top left

  EXPECT_TRUE(f.con.Cells() == before);
  EXPECT_FALSE(f.dir.Read("OUTPUT").empty());
}

TEST(AppendBlock, TwoPressesAppendTheSameBlockTwiceAfterEarlierContent) {
  AppendFixture f;
  f.dir.Write("OUTPUT", "earlier line\r\n");
  AppendBlock(f.con, 7, kFast);
  AppendBlock(f.con, 7, kFast);
  EXPECT_EQ(f.dir.Read("OUTPUT"),
            "earlier line\r\n"
            "x  NAME: mid\r\nBob\r\n"
            "x  NAME: mid\r\nBob\r\n");
}

TEST(AppendBlock, FindsOutputWithoutRegardToCase) {
  AppendFixture f;
  f.dir.Write("output", "old\r\n");
  AppendBlock(f.con, 7, kFast);
  EXPECT_EQ(f.dir.Read("output"), "old\r\nx  NAME: mid\r\nBob\r\n");
  EXPECT_EQ(f.dir.Names().size(), 2u);  // the record file and "output", no new "OUTPUT"
}

// Runs AppendBlock, expecting it to stop with a console error; returns its message.
std::string FailureMessage(AppendFixture& f) {
  try {
    AppendBlock(f.con, 3, kFast);
  } catch (const ConsoleError& e) {
    return e.Message();
  }
  ADD_FAILURE() << "AppendBlock returned as if it had succeeded";
  return {};
}

TEST(AppendBlock, FullDiskStopsWithDiskFull) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  AppendFixture f;
  std::filesystem::create_symlink("/dev/full", f.dir.path() / "OUTPUT");
  EXPECT_EQ(FailureMessage(f), "Disk full");
  // The record file stays usable.
  f.con.ReadRecord(1, 2);
  EXPECT_EQ(f.con.RecordBuffer(1).substr(0, 5), "NAME:");
}

TEST(AppendBlock, FolderNamedOutputStopsWithItsMessage) {
  AppendFixture f;
  std::filesystem::create_directory(f.dir.path() / "OUTPUT");
  EXPECT_EQ(FailureMessage(f), "Is a directory");
  EXPECT_TRUE(std::filesystem::is_empty(f.dir.path() / "OUTPUT"));
}

// The user's own OUTPUT made read-only; run as nobody under root, whom permissions do not stop.
TEST(AppendBlock, ReadOnlyOutputStopsAndKeepsItsContent) {
  AppendFixture f;
  f.dir.Write("OUTPUT", "keep me\r\n");
  const std::string output = (f.dir.path() / "OUTPUT").native();
  ASSERT_EQ(::chmod(output.c_str(), 0444), 0);
  if (test::Root()) {
    ASSERT_EQ(::chown(output.c_str(), test::kNobody, test::kNobody), 0);
  }
  EXPECT_TRUE(test::InChildAsNobody([&] {
    try {
      AppendBlock(f.con, 3, kFast);
    } catch (const ConsoleError& e) {
      return e.Message() == "Permission denied";
    }
    return false;
  }));
  EXPECT_EQ(f.dir.Read("OUTPUT"), "keep me\r\n");
}

// A write that stops halfway through the block (here at a file size limit) takes the partial
// block back: the file holds exactly its earlier content.
TEST(AppendBlock, WriteFailingMidBlockLeavesEarlierContentIntact) {
  AppendFixture f;
  const std::string earlier(100, 'e');
  f.dir.Write("OUTPUT", earlier);

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  if (saved.rlim_cur != RLIM_INFINITY && saved.rlim_cur < 4096) GTEST_SKIP() << "limit in force";
  struct sigaction ignore {
  }, oldAction{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &oldAction);
  rlimit small = saved;
  small.rlim_cur = earlier.size() + 10;  // the block is longer than 10 bytes
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

  std::string message;
  try {
    AppendBlock(f.con, 3, kFast);
  } catch (const ConsoleError& e) {
    message = e.Message();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &oldAction, nullptr);

  EXPECT_FALSE(message.empty()) << "the failed write looked like success";
  EXPECT_EQ(f.dir.Read("OUTPUT"), earlier);
}

}  // namespace
}  // namespace ravelo

namespace ravelo {
namespace {

// A UTF-8 directory: F10 writes the lines as written in a UTF-8 locale, the record bytes in any
// other, and the records alone where the record file has no text as written.
TEST(AppendBlock, WritesTheLinesAsWrittenInAUtf8Locale) {
  const std::string text =
      "NAME: Григорий Кудряшов\nADDRESS: 東京都 \x1b[2J\nplain\tline  \nNAME: next\n";
  const std::string asWritten =
      "NAME: Григорий Кудряшов\r\nADDRESS: 東京都 \xE2\x86\x90[2J\r\nplain\tline\r\n";
  for (bool utf8 : {true, false}) {
    test::HeadlessConsole h;
    h.keys.utf8Locale = utf8;
    h.dir.Write(kSourceFileName, text);
    ASSERT_EQ(RemoveLeftoversAndOpenRecordFile(h.con), ImportResult::kReady);
    WrittenText written(h.con);
    ASSERT_EQ(written.Open(), WrittenState::kUsable);
    AppendBlock(h.con, 2, kFast, &written);
    const std::string out = h.dir.Read("OUTPUT");
    if (utf8) {
      EXPECT_EQ(out, asWritten);
    } else {
      EXPECT_EQ(out.substr(0, 25), "NAME: Grigorij Kudrasov\r\n");
    }
  }
}

}  // namespace
}  // namespace ravelo
