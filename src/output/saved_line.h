// A record as a line of saved text, as F10 writes it to OUTPUT and --find to standard output.
#pragma once

#include <string>
#include <string_view>

namespace ravelo {

// The record without its trailing blanks: in UTF-8 as the screen shows it (a person reads it),
// or as its code page 437 bytes when utf8 is false. In UTF-8, the record's line as written
// (written, when the record file has it) takes the record's place, its ASCII controls as the
// record's would be.
std::string SavedLine(std::string_view record, bool utf8, std::string_view written = {});

// The same line for a reader's terminal or a pipe that ends at one (--find): no byte of the
// directory may drive the terminal, so every control byte but TAB (below 32, and 127) is written
// as its glyph in UTF-8 and as "?" otherwise.
// In UTF-8 the line as written (written, when the record file has it) takes the record's place,
// under the same rule.
std::string PrintedLine(std::string_view record, bool utf8, std::string_view written = {});

}  // namespace ravelo
