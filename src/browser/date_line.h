// The weekday and date at the right of row 25, the weekday worked out by counting days.
#pragma once

#include <cstdint>
#include <string>

namespace ravelo {

class Console;

// Days after the given date up to and including 31 December 2080 (a Tuesday); that date itself
// counts 0. The date must not lie after it.
int32_t DayCount(int day, int month, int century, int yearOfCentury);

// What the date line worked out for the clock's date text last time: the idle loop asks for it at
// every poll of an even second, and the date changes once a day.
struct DateLineMemo {
  std::string clock;  // the clock's date text it was worked out for; "" before the first
  bool error = false;
  std::string weekday, month, year;
  int day = 0;
};

// During an even second (rounded half to even): " Weekday  D Month YYYY " from row 25, column
// 49, in the colours in force; for a date after 2080 an error text on row 24 instead.
void DateLine(Console& con);
void DateLine(Console& con, DateLineMemo& memo);

}  // namespace ravelo
