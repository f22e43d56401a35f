/*
 * Draws the menu row, 24, and the status row, 25, on a headless console and checks the cells left
 * behind. Rows and columns count from 1. StatusRows paints the counter, the menu labels and the
 * status text, MenuKeyAt turns a clicked cell back into a key, and IdlePoll prints the clock into
 * columns 1 to 8 of row 25. The clock's only memory between polls is the lastSecond variable that
 * the caller passes in.
 */
#include "browser/status_rows.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "console/keys.h"
#include "support/screen_helpers.h"

namespace ravelo {
namespace {

using test::Bg;
using test::Fg;
using test::RowText;

// The wording is 33 characters long, so it is padded with four blanks to the 37 cells of columns
// 10 to 46. The comparisons therefore cover the padding too.
const std::string kWantedStatus = [] {
  std::string s = " ravelo - staff directory browser";
  s.resize(kStatusTextLength, ' ');
  return s;
}();

struct BrowserStatusRowsTest : ::testing::Test {
  test::HeadlessConsole h;
  // Refers into h, so h has to be declared first: members are initialised in the order of their
  // declaration.
  Console& con = h.con;
  void SetTime(int hour, int minute, int second, int hundredths) {
    h.keys.now.hour = hour;
    h.keys.now.minute = minute;
    h.keys.now.second = second;
    h.keys.now.hundredths = hundredths;
  }
};

TEST_F(BrowserStatusRowsTest, StatusTextDecodesToItsWordingWhateverTheSequenceDid) {
  EXPECT_EQ(BuildStatusText(con), kWantedStatus);
  // Moves the console's random sequence between the two builds, so a text that hung on its state
  // would come out different the second time.
  con.SeedRandom(-3.0f);
  con.NextRandom();
  EXPECT_EQ(BuildStatusText(con), kWantedStatus);
}

TEST_F(BrowserStatusRowsTest, MenuPiecesCounterAndStatusTextInTheirCells) {
  // These colours differ from all those expected below, so a cell that StatusRows leaves unpainted
  // fails the colour checks.
  con.SetColors(15, 1);
  con.ClearScreen();
  con.MoveCursor(23, 1);
  con.PrintText("row 23");
  con.MoveCursor(25, 9);
  // Marks the last cell before the status text, to show that painting starts at column 10 and not
  // earlier.
  con.PrintText("|");
  StatusRows(con, 23, kWantedStatus);

  // Both from and to are inclusive. The pieces adjoin from column 10 to 80, so each of those cells
  // is checked once; the highlighted letters are pieces of their own because their foreground is
  // 15.
  struct Piece {
    const char* text;
    int fg, bg, from, to;
  } pieces[] = {
      {" [F1] ", 0, 2, 10, 15},
      {"H", 15, 2, 16, 16},
      {"ELP ", 0, 2, 17, 20},
      {" [F2] ", 0, 4, 21, 26},
      {"S", 15, 4, 27, 27},
      {"earch ", 0, 4, 28, 33},
      {" [F5] ", 0, 3, 34, 39},
      {"M", 15, 3, 40, 40},
      {"ulti-Search ", 0, 3, 41, 52},
      {" [Enter] More ", 0, 5, 53, 66},
      {" [Esc] EXIT   ", 0, 7, 67, 80},
  };
  for (const auto& p : pieces) {
    EXPECT_EQ(RowText(con, 24, p.from, p.to), p.text);
    for (int c = p.from; c <= p.to; ++c) {
      EXPECT_EQ(Fg(con, 24, c), p.fg) << p.text << " col " << c;
      EXPECT_EQ(Bg(con, 24, c), p.bg) << p.text << " col " << c;
    }
  }
  // The counter has a blank on either side, so two digits take columns 1 to 4.
  EXPECT_EQ(RowText(con, 24, 1, 4), " 23 ");
  EXPECT_EQ(Fg(con, 24, 1), 0);
  EXPECT_EQ(Bg(con, 24, 1), 7);
  EXPECT_EQ(RowText(con, 25, 10, 46), kWantedStatus);
  // The rest of the row is painted as well: 9 cells before the text, 37 of text and these 34 make
  // 80.
  EXPECT_EQ(RowText(con, 25, 47, 80), std::string(34, ' '));
  for (int c = 10; c <= 80; ++c) {
    EXPECT_EQ(Fg(con, 25, c), 0) << c;
    EXPECT_EQ(Bg(con, 25, c), 7) << c;
  }
  EXPECT_EQ(RowText(con, 25, 9, 9), "|");       // never written
  EXPECT_EQ(RowText(con, 23, 1, 6), "row 23");  // nothing scrolled
  // The colours of the status row stay current after the call; the 15 on 1 set above is not
  // restored.
  EXPECT_EQ(con.Foreground(), 0);
  EXPECT_EQ(con.Background(), 7);
}

TEST_F(BrowserStatusRowsTest, AClickOnAMenuLabelIsItsKey) {
  StatusRows(con, 23, kWantedStatus);
  struct Case {
    int row, col;
    std::string key;
  };
  // Takes both end columns of most labels, where an error of one would show: 20 is still F1 and 21
  // is already F2. The same column in row 23 or 25 gives no key.
  const Case cases[] = {
      {24, 10, key::kF1},  {24, 20, key::kF1},  {24, 21, key::kF2},    {24, 33, key::kF2},
      {24, 34, key::kF5},  {24, 52, key::kF5},  {24, 53, key::kEnter}, {24, 66, key::kEnter},
      {24, 67, key::kEsc}, {24, 80, key::kEsc}, {24, 9, ""},           {24, 2, ""},  // counter
      {23, 15, ""},        {25, 15, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MenuKeyAt(con.Cells(), c.row, c.col), c.key) << c.row << "," << c.col;
  // Something drawn over a label (a dialog, the help window): that label is no key now.
  con.MoveCursor(24, 40);
  con.PrintText("x");
  // The "x" replaced the M in column 40, yet the click is at column 34: one changed cell disables
  // the whole label, not just itself.
  EXPECT_EQ(MenuKeyAt(con.Cells(), 24, 34), "");
  EXPECT_EQ(MenuKeyAt(con.Cells(), 24, 70), key::kEsc);
}

TEST_F(BrowserStatusRowsTest, AShorterCounterLeavesNothingOfTheOldOne) {
  StatusRows(con, 1234, kWantedStatus);
  EXPECT_EQ(RowText(con, 24, 1, 6), " 1234 ");
  StatusRows(con, 23, kWantedStatus);
  // Column 10 is the blank that opens " [F1] ". Columns 5 and 6 held the "4" and the blank of "
  // 1234 " and must be cleared by the second call.
  EXPECT_EQ(RowText(con, 24, 1, 10), " 23       ");
}

TEST_F(BrowserStatusRowsTest, ClockIsPrintedAtTheFirstPollOfEachNewSecond) {
  con.SetColors(15, 1);
  // Holds the second of the day last printed. IdlePoll both reads and updates it, so the same
  // variable has to go into every poll.
  double lastSecond = 0;

  SetTime(10, 0, 0, 30);
  IdlePoll(con, lastSecond);
  EXPECT_EQ(RowText(con, 25, 1, 8), "10:00:00");
  EXPECT_EQ(Fg(con, 25, 1), 15);
  EXPECT_EQ(Bg(con, 25, 1), 1);
  // Ten hours are 10 * 3600 = 36000 seconds; the 30 hundredths are dropped.
  EXPECT_EQ(lastSecond, 36000);

  // Later in the same second: not printed again.
  con.MoveCursor(25, 1);
  // Overwrites the clock, so that a second print within the same second would be seen.
  con.PrintText("xxxxxxxx");
  SetTime(10, 0, 0, 90);
  IdlePoll(con, lastSecond);
  EXPECT_EQ(RowText(con, 25, 1, 8), "xxxxxxxx");

  SetTime(10, 0, 1, 10);
  IdlePoll(con, lastSecond);
  EXPECT_EQ(RowText(con, 25, 1, 8), "10:00:01");

  // Midnight: the seconds fall back to 0, which differs from the last second.
  SetTime(0, 0, 0, 20);
  IdlePoll(con, lastSecond);
  EXPECT_EQ(RowText(con, 25, 1, 8), "00:00:00");
  EXPECT_EQ(lastSecond, 0);
}

// A status text as written takes its 37 cells by width: a wide character that would reach column
// 47 is left off whole, and what is left of the 37 is blank in the status colours.
TEST_F(BrowserStatusRowsTest, StatusTextAsWrittenIsCutByCells) {
  const char* saved = std::setlocale(LC_CTYPE, nullptr);
  // Copied at once, because a later setlocale call may overwrite the string that saved points to.
  const std::string before = saved ? saved : "C";
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
  struct Case {
    const char* text;
    std::vector<std::string> cells;  // from column 10: a character as written, "" for the right
                                     // half of a wide one, " " for a blank
  };
  const Case cases[] = {
      // 18 cells, then nine Han characters in 18: the tenth would need columns 46 and 47.
      {"2 entries holding 莫莫莫莫莫莫莫莫莫莫",
       {"2",  " ", "e",  "n", "t",  "r",  "i",  "e",  "s",  " ",  "h", "o",  "l",
        "d",  "i", "n",  "g", " ",  "莫", "",   "莫", "",   "莫", "",  "莫", "",
        "莫", "",  "莫", "",  "莫", "",   "莫", "",   "莫", "",   " "}},
      {"1 entry holding Zoë & 王",
       {"1", " ", "e", "n", "t", "r", "y", " ", "h", "o",  "l", "d", "i",
        "n", "g", " ", "Z", "o", "ë", " ", "&", " ", "王", "",  " ", " ",
        " ", " ", " ", " ", " ", " ", " ", " ", " ", " ",  " "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    con.SetColors(15, 1);
    con.ClearScreen();
    StatusRows(con, 23, c.text, true);
    // The loop below indexes cells up to kStatusTextLength, so a list of the wrong length has to
    // stop the test here.
    ASSERT_EQ(c.cells.size(), size_t(kStatusTextLength));
    for (int i = 0; i < kStatusTextLength; ++i) {
      const int col = 10 + i;
      const std::string& want = c.cells[size_t(i)];
      if (want.empty()) {
        EXPECT_TRUE(con.CellIsWideTail(25, col)) << "column " << col;
      } else if (uint8_t(want[0]) < 0x80) {
        // An ASCII character is held as its byte alone, and the cell's text stays empty.
        EXPECT_EQ(con.ReadCellChar(25, col), want[0]) << "column " << col;
        EXPECT_EQ(con.ReadCellText(25, col), "") << "column " << col;
      } else if (want == "ë") {
        EXPECT_EQ(con.ReadCellChar(25, col), 0x89) << "column " << col;  // code page 437 has it
      } else {
        EXPECT_EQ(con.ReadCellText(25, col), want) << "column " << col;
      }
      // Checked for every cell, including the right halves of wide characters and the blanks that
      // fill up the 37.
      EXPECT_EQ(con.ReadCellAttribute(25, col), MakeAttribute(0, 7)) << "column " << col;
    }
    EXPECT_EQ(RowText(con, 25, 47, 80), std::string(34, ' '));
  }
  // The locale belongs to the whole process, so later tests would otherwise run under this one.
  std::setlocale(LC_CTYPE, before.c_str());
}

TEST_F(BrowserStatusRowsTest, ClockWaitsDuringTheFirstSecondAfterMidnight) {
  // Zero is also the number of the first second of the day, so a poll at 00:00:00 looks already
  // printed and the row stays blank until 00:00:01.
  double lastSecond = 0;
  SetTime(0, 0, 0, 40);
  IdlePoll(con, lastSecond);
  EXPECT_EQ(RowText(con, 25, 1, 8), std::string(8, ' '));
  SetTime(0, 0, 1, 0);
  IdlePoll(con, lastSecond);
  EXPECT_EQ(RowText(con, 25, 1, 8), "00:00:01");
}

}  // namespace
}  // namespace ravelo
