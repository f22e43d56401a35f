// Names as they may be shown on a terminal: a folder name given by anyone can hold escape
// sequences that would retitle the window or clear the screen if printed raw.
#pragma once

#include <string>
#include <string_view>

namespace ravelo {

// name with every control character (C0, DEL, C1) and every byte that is not part of valid UTF-8
// escaped as ls and the shell's $'...' spell them ("\e", "\n", "\t", "\r", else "\x07"), and a
// backslash doubled so that no name can pass for another. Valid UTF-8 text is kept as it is.
// quote, when given, is escaped with a backslash too (for a $'...' word).
std::string EscapedName(std::string_view name, char quote = '\0');

// Whether name holds anything that EscapedName would escape besides a backslash or the quote.
bool HoldsUnprintable(std::string_view name);

}  // namespace ravelo
