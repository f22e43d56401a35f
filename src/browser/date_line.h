// The weekday and date at the right of row 25, the weekday worked out by counting days.
#pragma once

#include <cstdint>

namespace ravelo {

class Console;

// Days after the given date up to and including 31 December 2080 (a Tuesday); that date itself
// counts 0. The date must not lie after it.
int32_t DayCount(int day, int month, int century, int yearOfCentury);

// During an even second (rounded half to even): " Weekday  D Month YYYY " from row 25, column
// 49, in the colours in force; for a date after 2080 an error text on row 24 instead.
void DateLine(Console& con);

}  // namespace ravelo
