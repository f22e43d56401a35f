#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "files/signal_cleanups.h"
#include "support/screen_helpers.h"

namespace ravelo {
namespace {

using test::HeadlessConsole;

struct FilesTest : HeadlessConsole, ::testing::Test {
  std::string Error(auto f) {
    try {
      f();
    } catch (const ConsoleError& e) {
      return e.Message();
    }
    return "no error";
  }
};

TEST_F(FilesTest, RecordReadsAndTheShortReadState) {
  dir.Write("R.RND", std::string(80, 'a') + std::string(80, 'b') + "cc");
  con.OpenRecordFile("R.RND", 1, 80);
  EXPECT_EQ(con.FileLength(1), 162);
  con.ReadRecord(1, 2);
  EXPECT_EQ(con.RecordBuffer(1), std::string(80, 'b'));
  EXPECT_FALSE(con.AtEndOfFile(1));  // the last whole record
  con.ReadRecord(1, 3);              // the partial record: its bytes then NULs
  EXPECT_EQ(con.RecordBuffer(1), "cc" + std::string(78, '\0'));
  EXPECT_TRUE(con.AtEndOfFile(1));
  con.ReadRecord(1, 1000);  // wholly past the end: NULs only
  EXPECT_EQ(con.RecordBuffer(1), std::string(80, '\0'));
  EXPECT_TRUE(con.AtEndOfFile(1));
  con.ReadRecord(1, 1);
  EXPECT_FALSE(con.AtEndOfFile(1));
  EXPECT_EQ(Error([&] { con.ReadRecord(1, 0); }), "Bad record number");
}

TEST_F(FilesTest, WriteNextRecordFollowsTheLastRecordAndSetRecordTextPads) {
  con.OpenTempRecordFile("new.rnd", 1, 80);
  EXPECT_EQ(con.FileLength(1), 0);
  con.SetRecordText(1, "");
  EXPECT_EQ(con.RecordBuffer(1), std::string(80, ' '));
  con.WriteNextRecord(1);
  con.SetRecordText(1, std::string(100, 'x'));
  con.WriteNextRecord(1);
  con.ReadRecord(1, 1);
  con.SetRecordText(1, "second");
  con.WriteNextRecord(1);  // after reading record 1: writes record 2
  EXPECT_FALSE(con.AtEndOfFile(1));
  con.CommitFile(1);
  EXPECT_EQ(dir.Read("new.rnd"), std::string(80, ' ') + "second" + std::string(74, ' '));
}

// A record file opened by name is only read: a missing one reads as empty and is not created, and
// one that may not be written (or lies in a folder that may not be written) is read all the same.
TEST_F(FilesTest, RecordFileOpenedByNameIsOnlyRead) {
  con.OpenRecordFile("missing.rnd", 1, 80);
  EXPECT_EQ(con.FileLength(1), 0);
  con.ReadRecord(1, 1);
  EXPECT_TRUE(con.AtEndOfFile(1));
  EXPECT_EQ(Error([&] { con.WriteNextRecord(1); }), "Bad file mode");
  con.CloseFile();
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0);

  dir.Write("R.RND", std::string(80, 'r'));
  ASSERT_EQ(::chmod((dir.path() / "R.RND").c_str(), 0444), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  con.OpenRecordFile("r.rnd", 1, 80);
  con.ReadRecord(1, 1);
  EXPECT_EQ(con.RecordBuffer(1), std::string(80, 'r'));
  con.CloseFile();
  ::chmod(dir.path().c_str(), 0755);
}

TEST_F(FilesTest, DefaultRecordLengthIs128) {
  con.OpenRecordFile("x", 2);
  EXPECT_EQ(con.RecordBuffer(2).size(), 128u);
}

TEST_F(FilesTest, TextInputLineRules) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\rtwo", {"one", "two"}},          // lone CR ends a line; end ends the last
      {"a\nb\r\n", {"a\nb"}},                // LF inside a line belongs to it
      {"a\n\rb\r\n", {"a\n\rb"}},            // so does a CR right after such an LF
      {std::string("x\0y\r\n", 5), {"xy"}},  // NULs are dropped
      {"one\r\n\x1atwo\r\n", {"one"}},       // Ctrl-Z ends the text
      {"\r\n\r\n", {"", ""}},
      {std::string("\0\0", 2), {""}},
  };
  for (const auto& c : cases) {
    dir.Write("T.TXT", c.bytes);
    con.OpenTextInput("T.TXT", 2);
    std::vector<std::string> got;
    while (!con.AtEndOfFile(2)) got.push_back(con.ReadTextLine(2));
    EXPECT_EQ(got, c.lines) << testing::PrintToString(c.bytes);
    EXPECT_EQ(Error([&] { con.ReadTextLine(2); }), "Input past end of file");
    con.CloseFile(2);
  }
}

TEST_F(FilesTest, ServiceFailures) {
  EXPECT_EQ(Error([&] { con.OpenTextInput("missing.txt", 2); }), "File not found");
  EXPECT_EQ(Error([&] { con.ReadRecord(1, 1); }), "Bad file name or number");
  EXPECT_EQ(Error([&] { con.CloseFile(7); }), "Bad file name or number");
  EXPECT_EQ(Error([&] { con.FileLength(3); }), "Bad file name or number");
  con.OpenTextAppend("out", 2);
  EXPECT_EQ(Error([&] { con.AtEndOfFile(2); }), "Bad file mode");
  EXPECT_EQ(Error([&] { con.OpenTextAppend("out2", 2); }), "File already open");
  con.CloseFile();
  std::filesystem::create_directory(dir.path() / "FOLDER");
  EXPECT_EQ(Error([&] { con.OpenRecordFile("FOLDER", 1, 80); }), "Is a directory");
}

TEST_F(FilesTest, NamesMatchWithoutRegardToCase) {
  dir.Write("RAVELO-D.RND", std::string(80, 'r'));
  con.OpenRecordFile("ravelo-d.rnd", 1, 80);
  EXPECT_EQ(con.FileLength(1), 80);
  con.CloseFile();
  dir.Write("output", "old\r\n");
  con.OpenTextAppend("OUTPUT", 2);
  con.WriteTextLine(2, "new");
  con.CloseFile(2);
  EXPECT_EQ(dir.Read("output"), "old\r\nnew\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "OUTPUT"));
}

TEST_F(FilesTest, FailedAppendLeavesTheFileAsItWas) {
  std::filesystem::create_symlink("/dev/full", dir.path() / "OUTPUT");
  con.OpenTextAppend("OUTPUT", 2);
  con.WriteTextLine(2, "lost");
  EXPECT_EQ(Error([&] { con.CloseFile(2); }), "Disk full");
  EXPECT_EQ(Error([&] { con.WriteTextLine(2, "x"); }), "Bad file name or number");
}

// Two instances appending to one OUTPUT take turns: an append waits for the other's lock, so
// the entries never mix and each lands whole.
TEST_F(FilesTest, AppendWaitsForAnotherAppendsLock) {
  dir.Write("OUTPUT", "");
  const int other = ::open((dir.path() / "OUTPUT").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  con.OpenTextAppend("OUTPUT", 2);
  con.WriteTextLine(2, "ours");
  std::thread theirs([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(::write(other, "theirs\r\n", 8), 8);
    ::flock(other, LOCK_UN);
  });
  con.CloseFile(2);
  theirs.join();
  ::close(other);
  EXPECT_EQ(dir.Read("OUTPUT"), "theirs\r\nours\r\n");
}

// Unnamed while it is written, or (where the file system has no unnamed files) under a hidden name.
TEST_F(FilesTest, TemporaryRecordFileTakesItsNameOnlyWhenCommitted) {
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary file" : "unnamed temporary file");
    con.UseNamedTempFiles(named);
    dir.Write("RAVELO-D.RND", "");
    con.OpenTempRecordFile("RAVELO-D.RND", 3, 80);
    con.SetRecordText(3, "line");
    con.WriteNextRecord(3);
    // A named one is unlinked by a signal that ends the program; an unnamed one goes by itself.
    EXPECT_EQ(SignalRemovals().size(), named ? 1u : 0u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), named ? 2 : 1);
    EXPECT_EQ(dir.Read("RAVELO-D.RND"), "");
    con.CommitFile(3);
    EXPECT_EQ(dir.Read("RAVELO-D.RND"), "line" + std::string(76, ' '));
    EXPECT_EQ(SignalRemovals().size(), 0u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // Closed without a commit: the temporary file goes away, the old file stays.
    con.OpenTempRecordFile("RAVELO-D.RND", 3, 80);
    con.WriteNextRecord(3);
    con.CloseFile();
    EXPECT_EQ(dir.Read("RAVELO-D.RND"), "line" + std::string(76, ' '));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // Committed where no file had the name yet.
    std::filesystem::remove(dir.path() / "RAVELO-D.RND");
    con.OpenTempRecordFile("RAVELO-D.RND", 3, 80);
    con.WriteNextRecord(3);
    con.CommitFile(3);
    EXPECT_EQ(std::filesystem::file_size(dir.path() / "RAVELO-D.RND"), 80u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  }
}

TEST_F(FilesTest, ReadsSeeARecordFileThatAnotherProgramTruncated) {
  dir.Write("R.RND", std::string(800, 'a'));
  con.OpenRecordFile("R.RND", 1, 80);
  con.ReadRecord(1, 10);
  EXPECT_FALSE(con.AtEndOfFile(1));
  ASSERT_EQ(::truncate((dir.path() / "R.RND").c_str(), 160), 0);
  usleep(150000);
  for (int r = 1; r <= 23; ++r) con.ReadRecord(1, 10);  // as one redraw of the view would
  EXPECT_TRUE(con.AtEndOfFile(1));
  EXPECT_EQ(con.RecordBuffer(1), std::string(80, '\0'));
  EXPECT_EQ(con.FileLength(1), 160);
}

// The text is read in chunks of 64 KiB: line ends, NULs and Ctrl-Z that fall on a chunk's edge.
TEST_F(FilesTest, TextLinesAcrossChunkEdges) {
  const size_t chunk = 1 << 16;
  const std::string a(chunk - 1, 'a');
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {a + "\r\nnext\r\n", {a, "next"}},              // CR last in a chunk, LF first in the next
      {a + "b" + "\r\n", {a + "b"}},                  // a line that fills the chunk exactly
      {a + "\n\rb\r\n", {a + "\n\rb"}},               // LF last, the CR after it stays in
      {a + std::string("\0b\r", 3), {a + "b"}},       // NUL first in the next chunk
      {a + "b" + "\x1a" + "after\r\n", {a + "b"}},    // Ctrl-Z first in the next chunk
      {a + "bc" + a + a + "\r", {a + "bc" + a + a}},  // a line over three chunks
  };
  for (const auto& c : cases) {
    dir.Write("T.TXT", c.bytes);
    con.OpenTextInput("T.TXT", 2);
    EXPECT_EQ(con.FileLength(2), int64_t(c.bytes.size()));
    std::vector<std::string> got;
    while (!con.AtEndOfFile(2)) got.push_back(con.ReadTextLine(2));
    EXPECT_EQ(got, c.lines) << c.bytes.substr(chunk - 4, 12);
    con.CloseFile(2);
  }
}

TEST_F(FilesTest, UnixLinesAcrossChunkEdges) {
  const std::string a((1 << 16) - 1, 'a');
  dir.Write("T.TXT", a + "\nb\n" + a + std::string("\0\0c", 3) + "\n\nlast");
  con.OpenTextInput("T.TXT", 2);
  con.UseUnixLineEnds(2);
  std::vector<std::string> got;
  while (!con.AtEndOfFile(2)) got.push_back(con.ReadTextLine(2));
  EXPECT_EQ(got, (std::vector<std::string>{a, "b", a + "c", "", "last"}));
}

// Only the first bytes of a line that are asked for are held; the rest, over several chunks and
// with NULs or a LF inside, is read past, and the next line starts where it should.
TEST_F(FilesTest, LongLinesKeepOnlyTheirStart) {
  const std::string a(3 << 16, 'a');
  for (bool unixEnds : {false, true}) {
    const std::string end = unixEnds ? "\n" : "\r\n";
    dir.Write("T.TXT", std::string("x\0y", 3) + a + end + "b\nc" + a + end + "next" + end);
    con.OpenTextInput("T.TXT", 2);
    if (unixEnds) con.UseUnixLineEnds(2);
    std::vector<std::string> got;
    while (!con.AtEndOfFile(2)) got.push_back(con.ReadTextLine(2, 4));
    const std::vector<std::string> want =
        unixEnds ? std::vector<std::string>{"xyaa", "b", "caaa", "next"}
                 : std::vector<std::string>{"xyaa", "b\nca", "next"};
    EXPECT_EQ(got, want) << unixEnds;
    con.CloseFile(2);
  }
}

// A text read to its end is checked against what it was when opened: cut short, grown or
// rewritten by another program in the meantime, it stops the program; a Ctrl-Z before its
// physical end is no cut.
TEST_F(FilesTest, TextInputCheckedAgainstItsStart) {
  std::string text;
  for (int i = 0; i < 10000; ++i) text += "line " + std::to_string(i) + " of the text\r\n";
  ASSERT_GT(text.size(), size_t(3) << 16);  // several chunks
  const auto path = dir.path() / "T.TXT";
  struct Case {
    const char* what;
    std::string bytes;
    std::function<void()> meanwhile;  // after the first line was read
    bool changed;
  } cases[] = {
      {"as it was", text, [] {}, false},
      {"ended by a Ctrl-Z", text.substr(0, 70000) + "\x1a" + text, [] {}, false},
      {"cut short", text, [&] { std::filesystem::resize_file(path, 100000); }, true},
      {"grown", text, [&] { std::ofstream(path, std::ios::app) << "one more\r\n"; }, true},
      {"rewritten, same length", text,
       [&] {
         std::filesystem::last_write_time(
             path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("T.TXT", c.bytes);
    con.OpenTextInput("T.TXT", 2);
    con.ReadTextLine(2);
    c.meanwhile();
    while (!con.AtEndOfFile(2)) con.ReadTextLine(2);
    if (c.changed) {
      try {
        con.CheckTextUnchanged(2);
        ADD_FAILURE() << "no error";
      } catch (const ConsoleError& e) {
        EXPECT_EQ(e.Message(), "T.TXT changed while it was read");
        EXPECT_EQ(e.Where(), "ReadTextLine");
      }
    } else {
      EXPECT_NO_THROW(con.CheckTextUnchanged(2));
    }
    con.CloseFile(2);
  }
}

// Reads go to the file each time they leave the window kept around the last one, so another
// program's growing or cutting of the file shows at once there, and a read never fails on it.
TEST_F(FilesTest, ReadsFollowTheFileAsItIsNow) {
  const int records = 3000;  // more than one window
  std::string bytes;
  for (int r = 1; r <= records; ++r)
    bytes += std::to_string(r) + std::string(80 - std::to_string(r).size(), ' ');
  dir.Write("R.RND", bytes);
  con.OpenRecordFile("R.RND", 1, 80);
  con.ReadRecord(1, 2999);
  EXPECT_EQ(con.RecordBuffer(1).substr(0, 4), "2999");
  ASSERT_EQ(::truncate((dir.path() / "R.RND").c_str(), 80 * 100 + 7), 0);
  con.ReadRecord(1, 1);  // another window: the short file
  EXPECT_EQ(con.RecordBuffer(1).substr(0, 2), "1 ");
  con.ReadRecord(1, 2999);
  EXPECT_TRUE(con.AtEndOfFile(1));
  EXPECT_EQ(con.RecordBuffer(1), std::string(80, '\0'));
  con.ReadRecord(1, 101);  // the partial record
  EXPECT_EQ(con.RecordBuffer(1), bytes.substr(8000, 7) + std::string(73, '\0'));
  EXPECT_TRUE(con.AtEndOfFile(1));
  EXPECT_EQ(con.FileLength(1), 8007);

  std::ofstream(dir.path() / "R.RND", std::ios::binary | std::ios::app)
      << std::string(80 * 5000, 'g');
  con.ReadRecord(1, 5000);
  EXPECT_FALSE(con.AtEndOfFile(1));
  EXPECT_EQ(con.RecordBuffer(1), std::string(73, 'g') + std::string(7, 'g'));
  EXPECT_EQ(con.FileLength(1), 8007 + 80 * 5000);

  // The scans' reads of many records at once see the same file, and leave the buffer alone.
  std::string block(80 * 4, '?');
  EXPECT_EQ(con.ReadRecordBytes(1, 100, block.data(), block.size()), size_t(80 * 4));
  EXPECT_EQ(block.substr(0, 3), "100");
  EXPECT_EQ(block.substr(80, 7), bytes.substr(8000, 7));
  EXPECT_EQ(con.ReadRecordBytes(1, 6000, block.data(), block.size()), 0u);
  EXPECT_EQ(con.FileLength(1), 8007 + 80 * 5000);
  EXPECT_EQ(con.RecordBuffer(1), std::string(80, 'g'));
  EXPECT_FALSE(con.AtEndOfFile(1));
}

// Records written and read back through one file number before and after they reach the disk.
TEST_F(FilesTest, WrittenRecordsReadBack) {
  con.OpenTempRecordFile("W.RND", 3, 80);
  for (int r = 1; r <= 2000; ++r) {
    con.SetRecordText(3, std::to_string(r));
    con.WriteNextRecord(3);
  }
  EXPECT_EQ(con.FileLength(3), 80 * 2000);
  con.ReadRecord(3, 1999);
  EXPECT_EQ(con.RecordBuffer(3).substr(0, 5), "1999 ");
  con.SetRecordText(3, "last");
  con.WriteNextRecord(3);  // record 2000 again
  con.ReadRecord(3, 2000);
  EXPECT_EQ(con.RecordBuffer(3).substr(0, 5), "last ");
  con.ReadRecord(3, 2001);
  EXPECT_TRUE(con.AtEndOfFile(3));
  con.CommitFile(3);
  const std::string written = dir.Read("W.RND");
  EXPECT_EQ(written.size(), 80u * 2000);
  EXPECT_EQ(written.substr(80 * 1999, 5), "last ");
}

}  // namespace
}  // namespace ravelo
