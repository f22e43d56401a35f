// Rows 24 and 25: the key menu, the line counter, the status text and the clock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "browser/date_line.h"
#include "console/screen.h"

namespace ravelo {

class Console;

constexpr int kStatusTextLength = 37;
constexpr int kMenuColumn = 10;  // the key menu's first column on row 24

// The 37 characters of row 25 from column 10, unscrambled from the stored form. Restarts the
// console's random sequence.
std::string BuildStatusText(Console& con);

// The key menu on row 24 from column (10, unless a long counter pushed it right) to 80. A piece
// that does not fit whole is left out, but for blanks at its end, so that no label is cut.
void PrintMenu(Console& con, int column = kMenuColumn);

// The line counter at row 24, column 1, in 0 on 7, over its field blanked first (columns 1 to 9,
// in the view colours the row has there without a counter), so that no digit of a longer number
// before it stays. A number too long for the field pushes the menu right; a shorter one after it
// puts the menu back.
void PrintCounter(Console& con, int64_t bottomLine);

// The key menu from row 24, column 10, the counter at row 24, column 1 and the status text with
// 34 blanks from row 25, column 10. Leaves the colours at 0 on 7. asWritten: the status text is
// UTF-8 as written, cut to its 37 cells by their widths (a wide character that would not fit
// whole is left off) and filled with blanks.
void StatusRows(Console& con, int64_t bottomLine, std::string_view statusText,
                bool asWritten = false);

// The key whose label of the key menu covers row, col (1-based) of the picture shown, or "" when
// the menu is not there (a dialog or the help window over it) or the cell is no label's.
std::string MenuKeyAt(const CellGrid& shown, int row, int col);

// Between keyboard polls: the date line, then the clock at row 25, column 1 once in each second.
// lastSecond: the whole second at which the clock was last printed.
void IdlePoll(Console& con, double& lastSecond);
// The same, with what the date line worked out kept from one poll to the next.
void IdlePoll(Console& con, double& lastSecond, DateLineMemo& date);

}  // namespace ravelo
