/*
 * Checks what DateLine puts on row 25 from column 49, and at which seconds it does anything. The
 * tests set the clock through h.keys.now, call DateLine and read the cells back. Weekdays are
 * compared with fixed dates and with the std::chrono calendar; the rest covers the rounding of the
 * second, the error past 2080 and a memo kept between calls.
 */
#include "browser/date_line.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/screen_helpers.h"

namespace ravelo {
namespace {

using test::Bg;
using test::Fg;
using test::RowText;

struct BrowserDateLineTest : ::testing::Test {
  test::HeadlessConsole h;
  Console& con = h.con;
  // Starts at second 0.00, which is even, so DateLine works at once in tests that set just the
  // date.
  BrowserDateLineTest() {
    con.SetColors(15, 1);
    SetDate(2000, 1, 1);
    SetSecond(0, 0);
  }
  void SetDate(int year, int month, int day) {
    h.keys.now.year = year;
    h.keys.now.month = month;
    h.keys.now.day = day;
  }
  void SetSecond(int second, int hundredths) {
    h.keys.now.second = second;
    h.keys.now.hundredths = hundredths;
  }
  // Row 25 from column 49 after one call, on a row that starts blank.
  std::string Shown() {
    // Blanking the row first makes a call that prints nothing show up as 32 blanks.
    con.MoveCursor(25, 1);
    con.PrintText(std::string(80, ' '));
    DateLine(con);
    return RowText(con, 25, 49, 80);
  }
  // 32 is the width of columns 49 to 80, the part Shown returns.
  static std::string Padded(std::string s) {
    s.resize(32, ' ');
    return s;
  }
};

TEST_F(BrowserDateLineTest, PrintsTheWeekdayWorkedOutFromTheDayCount) {
  struct Case {
    int year, month, day;
    const char* text;
  } cases[] = {
      {2080, 12, 31, " Tuesday  31 December 2080 "},
      {2080, 12, 30, " Monday  30 December 2080 "},
      {2080, 2, 29, " Thursday  29 February 2080 "},
      {1980, 1, 1, " Tuesday  1 January 1980 "},
      {2000, 2, 29, " Tuesday  29 February 2000 "},
      {2000, 1, 1, " Saturday  1 January 2000 "},
      {1999, 3, 5, " Friday  5 March 1999 "},
      {2026, 9, 30, " Wednesday  30 September 2026 "},
  };
  for (const auto& c : cases) {
    SetDate(c.year, c.month, c.day);
    EXPECT_EQ(Shown(), Padded(c.text)) << c.text;
  }
  EXPECT_EQ(Fg(con, 25, 49), 15);
  EXPECT_EQ(Bg(con, 25, 49), 1);
  // The count is of days left until 31 December 2080, a Tuesday, with century and year passed
  // apart. One day left is thus a Monday. 1 January 2080 has 365 left, as 2080 is a leap year, and
  // 365 is 52 weeks and a day: Monday too.
  EXPECT_EQ(DayCount(31, 12, 20, 80), 0);
  EXPECT_EQ(DayCount(1, 1, 20, 80), 365);
}

TEST_F(BrowserDateLineTest, EveryDayFrom1980To2080HasItsTrueWeekday) {
  using namespace std::chrono;
  // In the order of c_encoding, which numbers Sunday 0.
  static const char* const kNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                       "Thursday", "Friday", "Saturday"};
  int checked = 0;
  for (sys_days d = sys_days{1980y / January / 1}; d <= sys_days{2080y / December / 31};
       d += days{1}) {
    const year_month_day ymd{d};
    SetDate(int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())));
    // The blanks on both sides make the whole name match, not just its beginning.
    const std::string want = std::string(" ") + kNames[weekday{d}.c_encoding()] + " ";
    const std::string shown = Shown();
    ASSERT_EQ(shown.substr(0, want.size()), want)
        << int(ymd.year()) << "-" << unsigned(ymd.month()) << "-" << unsigned(ymd.day());
    ++checked;
  }
  // Proves that the loop ran over the full range: 36865 + 26 = 36891 days.
  EXPECT_EQ(checked, 101 * 365 + 26);  // 26 leap years from 1980 to 2080
}

// Halves round to the even neighbour, so x.50 prints after an even and an odd second alike, while
// 0.51 rounds to 1 and prints nothing.
TEST_F(BrowserDateLineTest, WorksOnlyWhenTheRoundedSecondIsEven) {
  struct Case {
    int second, hundredths;
    bool prints;
  } cases[] = {
      {0, 0, true},   {1, 0, false},  {0, 49, true}, {0, 50, true},  // 0.5 rounds to 0
      {0, 51, false}, {1, 50, true},                                 // 1.5 rounds to 2
      {2, 50, true},  {3, 49, false}, {3, 50, true},                 // 3.5 rounds to 4
  };
  for (const auto& c : cases) {
    SetSecond(c.second, c.hundredths);
    const std::string shown = Shown();
    EXPECT_EQ(shown != std::string(32, ' '), c.prints) << c.second << "." << c.hundredths;
  }
}

TEST_F(BrowserDateLineTest, ADateAfter2080PrintsTheErrorAndScrolls) {
  con.MoveCursor(2, 1);
  con.PrintText("second row");
  con.MoveCursor(25, 49);
  // A mark on row 25, to show that the error leaves that row alone.
  con.PrintText("old date");
  SetDate(2081, 1, 1);
  DateLine(con);
  // Rows 1 to 24 have moved up by one: row 2 is now row 1, the error stands on row 23 and row 24
  // is blank.
  EXPECT_EQ(RowText(con, 1, 1, 10), "second row");
  EXPECT_EQ(RowText(con, 23, 40, 57), "ERROR IN DATE     ");
  EXPECT_EQ(Fg(con, 23, 40), 12);
  EXPECT_EQ(Bg(con, 23, 40), 1);
  EXPECT_EQ(RowText(con, 24), std::string(80, ' '));
  EXPECT_EQ(RowText(con, 25, 49, 56), "old date");
  EXPECT_EQ(con.CursorRow(), 24);
  EXPECT_EQ(con.CursorCol(), 1);
  // The error colours stay in force after the call, so whatever prints next has to set its own.
  EXPECT_EQ(con.Foreground(), 12);
  EXPECT_EQ(con.Background(), 1);

  // Again at every working call: the rows scroll once more.
  DateLine(con);
  // The first error text has moved from row 23 to row 22.
  EXPECT_EQ(RowText(con, 22, 40, 57), "ERROR IN DATE     ");
  SetSecond(1, 0);
  DateLine(con);
  EXPECT_EQ(RowText(con, 22, 40, 57), "ERROR IN DATE     ");
}

// The idle loop keeps what the date line worked out from one poll to the next: the date it shows
// still follows the clock from one day to the next, into the error and out of it.
TEST_F(BrowserDateLineTest, AMemoKeptAcrossPollsFollowsTheDate) {
  // Lives outside the lambda, so all the calls below share it.
  DateLineMemo memo;
  auto shown = [&]() {
    con.MoveCursor(25, 1);
    con.PrintText(std::string(80, ' '));
    DateLine(con, memo);
    return RowText(con, 25, 49, 80);
  };
  SetDate(2026, 12, 31);
  EXPECT_EQ(shown(), Padded(" Thursday  31 December 2026 "));
  // The same date again: the row was blanked in between, so a filled memo must not keep the text
  // from being printed.
  EXPECT_EQ(shown(), Padded(" Thursday  31 December 2026 "));
  SetDate(2027, 1, 1);
  EXPECT_EQ(shown(), Padded(" Friday  1 January 2027 "));
  SetDate(2081, 1, 1);
  shown();
  EXPECT_EQ(RowText(con, 23, 40, 57), "ERROR IN DATE     ");
  // The last day before the error range; the memo must not hold on to the error.
  SetDate(2080, 12, 31);
  EXPECT_EQ(shown(), Padded(" Tuesday  31 December 2080 "));
}

}  // namespace
}  // namespace ravelo
