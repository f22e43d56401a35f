// A record as a line of saved text, as F10 writes it to OUTPUT and --find to standard output.
#pragma once

#include <string>
#include <string_view>

namespace ravelo {

// The record without its trailing blanks: in UTF-8 as the screen shows it (a person reads it),
// or as its code page 437 bytes when utf8 is false.
std::string SavedLine(std::string_view record, bool utf8);

// The same line for a reader's terminal or a pipe that ends at one (--find): no byte of the
// directory may drive the terminal, so every control byte but TAB (below 32, and 127) is written
// as its glyph in UTF-8 and as "?" otherwise.
std::string PrintedLine(std::string_view record, bool utf8);

}  // namespace ravelo
