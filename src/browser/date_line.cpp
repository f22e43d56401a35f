#include "browser/date_line.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "console/console.h"
#include "ui/layout.h"
#include "ui/palette.h"

namespace ravelo {

namespace {

// The reference date is 31 December 2080: the day count runs to the end of its year.
constexpr int kRefCentury = 20, kRefYearOfCentury = 80;
constexpr int kRefYear = kRefCentury * 100 + kRefYearOfCentury;

constexpr std::array<int, 13> kMonthLength{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr std::array<std::string_view, 13> kMonthName{
    "",     "January", "February",  "March",   "April",    "May",     "June",
    "July", "August",  "September", "October", "November", "December"};
// Index k: the weekday k days before a Tuesday, which is what a day count modulo 7 gives.
constexpr std::array<std::string_view, 7> kWeekdayName{
    "Tuesday", "Monday", "Sunday", "Saturday", "Friday", "Thursday", "Wednesday"};

constexpr std::string_view kDateError = "ERROR IN DATE     ";

bool IsLeap(int century, int yearOfCentury) {
  return yearOfCentury % 4 == 0 && (yearOfCentury != 0 || (100 * century) % 400 == 0);
}

int MonthLength(int month, bool leap) {
  return kMonthLength[month] + (month == 2 && leap);
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return out;
}

// The value of the leading digits, as the date text holds only digits where numbers stand.
int Value(std::string_view s) {
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    v = v * 10 + (c - '0');
  }
  return v;
}

// The first month whose name, cut to three letters in capitals, is abbrev; 0 for none.
int MonthNumber(std::string_view abbrev) {
  for (int m = 1; m <= 12; ++m)
    if (Upper(kMonthName[m].substr(0, 3)) == abbrev) return m;
  return 0;
}

}  // namespace

int32_t DayCount(int day, int month, int century, int yearOfCentury) {
  const bool leap = IsLeap(century, yearOfCentury);
  int32_t count = MonthLength(month, leap) - day;
  for (int m = month + 1; m <= 12; ++m) count += MonthLength(m, leap);
  const int year = century * 100 + yearOfCentury;
  if (year < kRefYear) {
    for (int y = year + 1; y < kRefYear; ++y) count += IsLeap(y / 100, y % 100) ? 366 : 365;
    count += IsLeap(kRefCentury, kRefYearOfCentury) ? 366 : 365;
  }
  return count;
}

void DateLine(Console& con) {
  DateLineMemo memo;
  DateLine(con, memo);
}

void DateLine(Console& con, DateLineMemo& memo) {
  if (std::fmod(std::nearbyint(double(con.ClockSeconds())), 2.0) != 0.0) return;

  const std::string clock = con.DateText();
  if (clock != memo.clock) {
    // The clock's "MM-DD-YYYY" becomes "DD MON YYYY", which is then read back in its pieces.
    const int clockMonth = Value(clock.substr(0, 2));
    const std::string monthAbbrev(
        kMonthName[clockMonth >= 1 && clockMonth <= 12 ? clockMonth : 1].substr(0, 3));
    const std::string text =
        Upper(clock.substr(3, 2) + " " + monthAbbrev + " " + clock.substr(6, 4));

    const size_t blank1 = text.find(' ');
    const size_t blank2 = text.find(' ', blank1 + 1);
    memo.day = Value(text.substr(0, blank1));
    const int month = MonthNumber(text.substr(blank1 + 1, 3));
    memo.year = text.substr(blank2 + 1, 4);
    const int century = Value(memo.year.substr(0, 2));
    const int yearOfCentury = Value(memo.year.substr(2, 2));
    memo.error =
        century > kRefCentury || (century == kRefCentury && yearOfCentury > kRefYearOfCentury);
    if (!memo.error) {
      const int32_t count = DayCount(memo.day, month, century, yearOfCentury);
      memo.weekday = kWeekdayName[size_t(count % 7)];
      memo.month = kMonthName[size_t(month)];
    }
    memo.clock = clock;
  }

  if (memo.error) {
    con.MoveCursor(MenuRow(con), 40);
    con.SetColors(kDateErrorFg);
    con.PrintLine(kDateError);
    return;
  }
  con.MoveCursor(StatusRow(con), 49);
  con.PrintText(" ");
  con.PrintText(memo.weekday);
  con.PrintText(" ");
  con.PrintNumber(memo.day);
  con.PrintText(memo.month);
  con.PrintText(" ");
  con.PrintText(memo.year);
  con.PrintText(" ");
}

}  // namespace ravelo
