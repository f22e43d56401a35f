// A whole input read at once: a file named on the command line, or standard input.
#pragma once

#include <string>

namespace ravelo {

// Reads the file at path, or standard input when path is empty or "-", into text. Returns false,
// with error holding the system's reason, when it cannot be opened or read.
bool ReadWholeInput(const std::string& path, std::string& text, std::string& error);

}  // namespace ravelo
