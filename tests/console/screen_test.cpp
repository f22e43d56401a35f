/*
 * Drives a Console over a headless backend and checks what it reports afterwards: cell characters,
 * attributes, cursor position, clock texts and random numbers. The cursor has a pending state,
 * column 81, reached when column 80 has been written; the move to the next row waits until more is
 * printed. Rows 1 to 24 form the window that scrolls and clears, while row 25 keeps its content.
 * The console carries its state from one call to the next, so tests that loop over cases clear or
 * mark the screen again first.
 */
#include <gtest/gtest.h>

#include "support/screen_helpers.h"

namespace ravelo {
namespace {

using test::RowText;

// The backend is declared before the console that uses it, so it is built first and destroyed
// last. The console reads it live: a test that sets keys.now sees the new time in the next clock
// text.
struct ScreenTest : ::testing::Test {
  HeadlessBackend keys;
  Console con{keys, "."};
  // Marks every row with its number so scrolling shows.
  void MarkRows() {
    // No line end is printed, so marking row 25 does not scroll. Old text to the right of a marker
    // stays, which is why callers compare just the first four or five cells.
    for (int r = 1; r <= kRows; ++r) {
      con.MoveCursor(r, 1);
      con.PrintText("row" + std::to_string(r));
    }
  }
};

TEST_F(ScreenTest, FitRuleMovesAStringThatWouldNotFitToTheNextRow) {
  struct Case {
    int col;
    size_t len;
    int row, colAfter;
  } cases[] = {
      {10, 71, 5, 81},  // fits exactly: pending in column 81
      {10, 72, 6, 73},  // does not fit: starts on column 1 of the next row
      {1, 80, 5, 81},
      {1, 85, 6, 6},  // longer than a row from column 1: wraps
  };
  // From column 10, 71 characters fill columns 10 to 80 and leave the cursor pending; one more
  // would need column 81, so all 72 go to row 6 and end at 73. With 85 from column 1 a fresh row
  // would not help: 80 stay on row 5 and 5 go to row 6.
  for (const auto& c : cases) {
    con.ClearScreen();
    con.MoveCursor(5, c.col);
    con.PrintText(std::string(c.len, 'x'));
    EXPECT_EQ(con.CursorRow(), c.row) << c.col << "/" << c.len;
    EXPECT_EQ(con.CursorCol(), c.colAfter) << c.col << "/" << c.len;
  }
}

// Filling the last column must not move the cursor down at once, or a full row 24 or 25 would push
// row 1 off the window.
TEST_F(ScreenTest, EightyCharactersOnRows24And25DoNotScroll) {
  for (int row : {24, 25}) {
    MarkRows();
    con.MoveCursor(row, 1);
    con.PrintText(std::string(80, 'A'));
    EXPECT_EQ(RowText(con, 1, 1, 4), "row1");
    EXPECT_EQ(con.CursorRow(), row);
    EXPECT_EQ(con.CursorCol(), 81);
    // A column-only move stays on the same row.
    con.MoveCursor(std::nullopt, 3);
    // Overwrites the third of the 80 A's. Had the pending column already moved the cursor on, this
    // row would still read AAAA.
    con.PrintText("b");
    EXPECT_EQ(RowText(con, row, 1, 4), "AAbA");
  }
}

// The empty PrintLine ends the pending row with exactly one scroll: row 1 then shows row2, not
// row3. A line end on row 25 also scrolls the window and puts the cursor on row 24.
TEST_F(ScreenTest, LineEndAfterRow24Or25ScrollsOnlyTheTextWindow) {
  for (int row : {24, 25}) {
    MarkRows();
    con.MoveCursor(row, 1);
    con.PrintText(std::string(80, 'A'));
    con.PrintLine("");
    EXPECT_EQ(RowText(con, 1, 1, 4), "row2") << row;
    EXPECT_EQ(con.CursorRow(), 24);
    EXPECT_EQ(con.CursorCol(), 1);
    EXPECT_EQ(RowText(con, 24), std::string(80, ' '));
    // From row 24 the A's move up to row 23 with the window. From row 25 they stay where they are,
    // and it is the marker of row 24 that moves up.
    if (row == 24) {
      EXPECT_EQ(RowText(con, 23), std::string(80, 'A'));
      EXPECT_EQ(RowText(con, 25, 1, 5), "row25");
    } else {
      EXPECT_EQ(RowText(con, 23, 1, 5), "row24");
      EXPECT_EQ(RowText(con, 25), std::string(80, 'A'));
    }
  }
}

TEST_F(ScreenTest, ScrollBlanksTheNewRowInTheCurrentColours) {
  con.SetColors(14, 4);
  con.MoveCursor(24, 1);
  con.LineEnd();
  // Background 4 sits in the high four bits and foreground 14 in the low ones: 4 * 16 + 14 = 0x4E.
  // Column 80 is read to show that the colour reaches the end of the row.
  EXPECT_EQ(con.ReadCellAttribute(24, 80), 0x4E);
}

TEST_F(ScreenTest, ClearScreenLeavesRow25) {
  con.MoveCursor(25, 1);
  con.PrintText("status");
  con.SetColors(15, 1);
  con.ClearScreen();
  EXPECT_EQ(RowText(con, 25, 1, 6), "status");
  // The status text was printed before SetColors, so it keeps foreground 7 on background 0, while
  // the cleared cells take 1 * 16 + 15 = 0x1F.
  EXPECT_EQ(con.ReadCellAttribute(25, 1), 7);
  EXPECT_EQ(con.ReadCellAttribute(24, 80), 0x1F);
  EXPECT_EQ(con.CursorRow(), 1);
  EXPECT_EQ(con.CursorCol(), 1);
}

TEST_F(ScreenTest, EmptyStringKeepsThePendingColumn) {
  con.MoveCursor(3, 1);
  con.PrintText(std::string(80, 'x'));
  con.PrintText("");
  EXPECT_EQ(con.CursorRow(), 3);
  EXPECT_EQ(con.CursorCol(), 81);
  con.PrintText("y");
  EXPECT_EQ(RowText(con, 4, 1, 1), "y");
}

TEST_F(ScreenTest, AttributesAndReadBack) {
  con.SetColors(31, 1);
  con.MoveCursor(2, 2);
  con.PrintText(std::string(1, '\0'));
  // Foreground 31 is 16 + 15; the 16 becomes the top bit of the attribute: 128 + 1 * 16 + 15 =
  // 159.
  EXPECT_EQ(con.ReadCellAttribute(2, 2), 159);
  EXPECT_EQ(con.ReadCellChar(2, 2), 32);  // code 0 reads as a blank
  con.SetColors(4);                       // the background stays
  con.PrintText("z");
  EXPECT_EQ(con.ReadCellAttribute(2, 3), 0x14);
  // Background 8..15 is accepted; only its low three bits reach a cell.
  con.SetColors(0, 15);
  con.PrintText("q");
  // 15 & 7 = 7, so the cell gets 7 * 16 + 0 = 0x70 and the top bit stays clear.
  EXPECT_EQ(con.ReadCellAttribute(2, 4), 0x70);
}

TEST_F(ScreenTest, ActingControlCodes) {
  con.MoveCursor(5, 3);
  con.PrintText("a\tb");
  // The a stands in column 3, blanks fill 4 to 8 and b lands in 9, so columns 3 to 10 hold a, five
  // blanks, b and one blank.
  EXPECT_EQ(RowText(con, 5, 3, 10), "a     b ");
  EXPECT_EQ(con.CursorCol(), 10);  // tab filled up to column 8, b in 9

  con.MoveCursor(5, 1);
  con.PrintText("x\ry");
  // A carriage return also goes down a row, so y starts row 6 instead of overwriting x.
  EXPECT_EQ(RowText(con, 6, 1, 1), "y");
  con.PrintText("\x0bh");  // 11: home
  EXPECT_EQ(RowText(con, 1, 1, 1), "h");
  con.MoveCursor(10, 10);
  con.PrintText("\x1c\x1c\x1d\x1e\x1f\x1f!");  // right right left up down down
  // From (10,10) the codes lead to columns 11, 12 and 11, then rows 9, 10 and 11.
  EXPECT_EQ(RowText(con, 11, 11, 11), "!");
  con.PrintText("\x07");
  EXPECT_EQ(keys.bells, 1);
  con.PrintText("\x0c");  // form feed clears the window
  EXPECT_EQ(RowText(con, 11), std::string(80, ' '));
  // Other codes below 32 are glyphs.
  con.PrintText("\x01\x1b");
  // The form feed also sent the cursor home, so the two glyphs land in the first two cells.
  EXPECT_EQ(con.ReadCellChar(1, 1), 1);
  EXPECT_EQ(con.ReadCellChar(1, 2), 27);
}

TEST_F(ScreenTest, PrintNumberFormat) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {{23, " 23 "}, {1234, " 1234 "}, {-7, "-7 "},
               {0, " 0 "},   {0.5, " .5 "},    {100000.0, " 100000 "}};
  for (const auto& c : cases) {
    con.ClearScreen();
    con.PrintNumber(c.v);
    // A number that is not negative gets a blank in place of the sign, one blank always follows,
    // and a fraction below one has no leading zero. The cursor ends one past the text: 23 takes
    // four cells and leaves it in column 5.
    EXPECT_EQ(RowText(con, 1, 1, int(strlen(c.text))), c.text);
    EXPECT_EQ(con.CursorCol(), int(strlen(c.text)) + 1);
  }
  // Whole numbers keep every digit, past what a double holds.
  const std::pair<int64_t, const char*> whole[] = {{9007199254740993, " 9007199254740993 "},
                                                   {INT64_MIN, "-9223372036854775808 "},
                                                   {2147483648, " 2147483648 "}};
  // 9007199254740993 is 2^53 + 1, which a double would round to an even neighbour, so integers
  // must not pass through one on the way.
  for (const auto& [v, text] : whole) {
    con.ClearScreen();
    con.PrintNumber(v);
    EXPECT_EQ(RowText(con, 1, 1, int(strlen(text))), text);
  }
  // The whole number is one string for the fit rule.
  con.MoveCursor(1, 78);
  con.PrintNumber(1234);
  // Columns 78 to 80 have room for three of the six characters, so the number moves down whole,
  // with both blanks.
  EXPECT_EQ(RowText(con, 2, 1, 6), " 1234 ");
}

TEST_F(ScreenTest, OutOfRangeArgumentsAreIllegalFunctionCalls) {
  // Runs a call that must throw. An exception of another type is not caught here and fails the
  // test too.
  auto expectIllegal = [](auto f) {
    try {
      f();
      ADD_FAILURE() << "no error";
    } catch (const ConsoleError& e) {
      EXPECT_EQ(e.Message(), "Illegal function call");
      EXPECT_FALSE(e.Where().empty());
    }
  };
  expectIllegal([&] { con.MoveCursor(26, 1); });
  // Printing can leave the cursor in column 81, but a caller may not ask for it.
  expectIllegal([&] { con.MoveCursor(1, 81); });
  expectIllegal([&] { con.MoveCursor(0); });
  expectIllegal([&] { con.SetColors(32); });
  expectIllegal([&] { con.SetColors(1, 16); });
  expectIllegal([&] { con.ReadCellChar(0, 1); });
  expectIllegal([&] { con.ReadCellAttribute(1, 0); });
  expectIllegal([&] { con.Tone(20, 1); });
}

TEST_F(ScreenTest, RandomPrintingNeverLeavesTheScreen) {
  // The fixed seed makes a failure repeatable. Bytes 0 to 255 mix control codes with text, and
  // lengths up to 199 exceed two rows.
  std::mt19937 gen(7);
  for (int i = 0; i < 3000; ++i) {
    con.MoveCursor(int(gen() % 25) + 1, int(gen() % 80) + 1);
    con.SetColors(int(gen() % 32), int(gen() % 16));
    std::string s(gen() % 200, ' ');
    for (char& c : s) c = char(gen() % 256);
    con.PrintText(s);
    ASSERT_GE(con.CursorRow(), 1);
    ASSERT_LE(con.CursorRow(), 25);
    ASSERT_GE(con.CursorCol(), 1);
    ASSERT_LE(con.CursorCol(), 81);
  }
}

TEST_F(ScreenTest, ClockTexts) {
  keys.now = {1999, 3, 5, 23, 59, 59, 60};
  EXPECT_EQ(con.DateText(), "03-05-1999");
  // The last field of now counts hundredths: 59.60 seconds round up to 60 and carry through
  // midnight to zero, while the date text stays on the 5th.
  EXPECT_EQ(con.TimeText(), "00:00:00");
  keys.now = {2026, 12, 23, 9, 5, 7, 49};
  EXPECT_EQ(con.TimeText(), "09:05:07");
  // Unlike TimeText, which rounds 7.49 down to 07, this keeps the hundredths: 32707.49.
  EXPECT_FLOAT_EQ(con.ClockSeconds(), 9 * 3600 + 5 * 60 + 7.49f);
}

TEST_F(ScreenTest, SeedRestartsTheSequence) {
  const float first = con.SeedRandom(-3.5f);
  // A braced list is evaluated from left to right, so the vector holds the three draws in sequence
  // order.
  std::vector<float> a{con.NextRandom(), con.NextRandom(), con.NextRandom()};
  EXPECT_EQ(con.SeedRandom(-3.5f), first);
  for (float v : a) {
    EXPECT_EQ(con.NextRandom(), v);
    EXPECT_GE(v, 0.0f);
    EXPECT_LT(v, 1.0f);
  }
  EXPECT_NE(con.SeedRandom(-4.5f), first);
}

}  // namespace
}  // namespace ravelo
