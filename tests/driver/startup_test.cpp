#include "driver/startup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "console/keys.h"
#include "support/screen_helpers.h"

namespace ravelo {
namespace {

using test::Bg;
using test::Fg;
using test::RowText;

// The console belongs to h and con is just a short name for it, so h has to be declared first.
struct StartupTest : ::testing::Test {
  test::HeadlessConsole h;
  Console& con = h.con;
  // A calibration that measures one second for its first count, so that pauses cost nothing.
  StartupTest() { h.keys.monotonicReadings = {0.0, 1.0}; }
};

TEST_F(StartupTest, EmptyFolderGivesTheToneAndTheMessageAndStaysEmpty) {
  EXPECT_EQ(RunProgram(con), 1);  // a script can tell that nothing was browsed
  ASSERT_EQ(h.keys.tones.size(), 1u);
  EXPECT_EQ(h.keys.tones[0].first, 500);
  EXPECT_NEAR(h.keys.tones[0].second, 1 / 18.2, 1e-6);
  const std::string message = "YOU NEED A COPY OF RAVELO-D.TXT IN THE CURRENT DIRECTORY";
  EXPECT_EQ(RowText(con, 1, 1, int(message.size())), message);
  EXPECT_EQ(Fg(con, 1, 1), 15);
  EXPECT_EQ(Bg(con, 1, 1), 0);
  EXPECT_TRUE(std::filesystem::is_empty(h.dir.path()));
  EXPECT_EQ(h.keys.presented, con.Cells());  // the terminal was left showing the message
  EXPECT_THROW(con.FileLength(1), ConsoleError);
}

TEST_F(StartupTest, EscLeavesTheWholeScreenBlackAndTheRecordFileAsItWas) {
  std::string records;
  for (int i = 1; i <= 100; ++i) records += test::Records({"entry " + std::to_string(i)});
  h.dir.Write("RAVELO-D.RND", records);
  // An empty string is a poll that finds no key, so the program has to poll again before it gets
  // Esc.
  h.keys.Keys({"", key::kEsc});
  EXPECT_EQ(RunProgram(con), 0);
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c) {
      ASSERT_EQ(con.ReadCellChar(r, c), ' ') << r << "," << c;
      ASSERT_EQ(con.ReadCellAttribute(r, c), 7) << r << "," << c;
    }
  // Row 13, column 45 is where the closing curtain leaves the cursor.
  EXPECT_EQ(con.CursorRow(), 13);
  EXPECT_EQ(con.CursorCol(), 45);
  // Browsing and leaving must not change a byte of an existing record file.
  EXPECT_EQ(h.dir.Read("RAVELO-D.RND"), records);
  EXPECT_TRUE(h.keys.tones.empty());
  EXPECT_EQ(h.keys.presented, con.Cells());
  EXPECT_EQ(h.keys.scrollRegion, 23);  // the view's rows
}

TEST_F(StartupTest, QuickSkipsTheFramesButEndsOnTheSameScreen) {
  std::string records;
  for (int i = 1; i <= 100; ++i) records += test::Records({"entry " + std::to_string(i)});
  int presents[2] = {0, 0};
  CellGrid last[2]{};
  std::pair<int, int> cursor[2];
  for (Animations a : {Animations::kPlay, Animations::kSkip}) {
    test::HeadlessConsole run;
    run.keys.monotonicReadings = {0.0, 1.0};
    run.dir.Write("RAVELO-D.RND", records);
    run.keys.Keys({key::kDown, key::kEsc});
    const int i = a == Animations::kPlay ? 0 : 1;
    EXPECT_EQ(RunProgram(run.con, {.rebuild = Rebuild::kWhenEmpty, .animations = a, .folder = ""}),
              0);
    presents[i] = run.keys.presents;
    // Only a pause measures the delay loop: a quick start and a Down never wait for it.
    EXPECT_EQ(run.con.LoopRate().has_value(), a == Animations::kPlay);
    last[i] = run.con.Cells();
    cursor[i] = {run.con.CursorRow(), run.con.CursorCol()};
  }
  EXPECT_TRUE(last[1] == last[0]);
  EXPECT_EQ(cursor[1], cursor[0]);
  // The intro's 8 frames and the curtain's 13 are never shown.
  EXPECT_LE(presents[1], presents[0] - 21) << presents[0] << " " << presents[1];
  EXPECT_GE(presents[1], 2);  // the view after Down, and the black screen
}

// The message stays on the cursor's row when the cursor is in column 1; otherwise it starts on the
// next one, so columns 30 and 81 of row 5 both lead to row 6. The place is added after "in" and
// left out when it is empty.
TEST_F(StartupTest, FailureStartsOnANewRowAndWaitsForAKey) {
  const struct {
    int row, col;
    ConsoleError error;
    int messageRow;
    std::string message;
  } cases[] = {
      {5, 1, {msg::kBadRecordNumber, "ReadRecord"}, 5, "Bad record number in ReadRecord"},
      {5, 30, {msg::kFileNotFound, "OpenTextInput"}, 6, "File not found in OpenTextInput"},
      {5, 81, {msg::kDiskFull, "WriteNextRecord"}, 6, "Disk full in WriteNextRecord"},
      {7, 3, {msg::kBreak, ""}, 8, "*Break*"},
      {5, 1, {msg::kOutOfMemory, ""}, 5, "Out of memory"},
  };
  for (const auto& c : cases) {
    for (int r = 1; r <= 24; ++r) {  // a view's text under the message must not run on from it
      con.MoveCursor(r, 1);
      con.PrintText(std::string(80, 'v'));
    }
    con.MoveCursor(c.row, 1);
    // MoveCursor refuses column 81, so the pending state can be reached just by filling the row.
    if (c.col == 81)
      con.PrintText(std::string(80, 'x'));
    else
      con.MoveCursor(c.row, c.col);
    h.keys.TypeAhead("q");  // typed before the failure: must not end the wait
    // Two polls without a key, then k ends the wait. The z must still be in the script afterwards,
    // which shows that no second key was taken.
    h.keys.Keys({"", "", "k", "z"});
    ShowFailure(con, c.error);
    EXPECT_EQ(RowText(con, c.messageRow), c.message + std::string(80 - c.message.size(), ' '))
        << c.message;
    // The prompt has 31 characters; 49 blanks make up the row, and the cursor stops in column 32.
    EXPECT_EQ(RowText(con, c.messageRow + 1),
              "Hit any key to return to system" + std::string(49, ' '));
    EXPECT_EQ(con.CursorCol(), 32);
    EXPECT_EQ(h.keys.script.size(), 1u) << "waits for exactly one key";
    // Removes the z, which would otherwise end the wait of the next case.
    h.keys.script.clear();
  }
}

// Memory that runs out anywhere (a huge line, a huge terminal) is a failure with its screen and
// status 1, not an escaped std::bad_alloc.
TEST(StartupOutOfMemory, RunningOutOfMemoryIsAFailureOfItsOwn) {
  // Throws at the first poll for a key, in the middle of a normal run. The program must turn the
  // bad_alloc into a ConsoleError with an empty place.
  struct NoMemory : HeadlessBackend {
    std::string PollKey() override { throw std::bad_alloc(); }
  } keys;
  keys.monotonicReadings = {0.0, 1.0};
  test::TempDir dir;
  // With content in the record file, the run gets past the message about the missing text and
  // reaches the poll.
  dir.Write("RAVELO-D.RND", std::string(80 * 100, 'r'));
  Console con(keys, dir.path());
  try {
    RunProgram(con);
    ADD_FAILURE() << "no failure";
  } catch (const ConsoleError& e) {
    EXPECT_EQ(e.Message(), msg::kOutOfMemory);
    EXPECT_EQ(e.Where(), "");
  }
}

// No keys are scripted here, so the wait has to give up when the backend has none left instead of
// polling forever.
TEST_F(StartupTest, FailureWaitEndsWhenTheKeysRunOut) {
  ShowFailure(con, ConsoleError(msg::kBadFileNumber, "CloseFile"));
  // Reads 33 cells, which cuts the place name after CloseF.
  EXPECT_EQ(RowText(con, 1, 1, 33), "Bad file name or number in CloseF");
  EXPECT_EQ(RowText(con, 2, 1, 31), "Hit any key to return to system");
}

}  // namespace
}  // namespace ravelo
