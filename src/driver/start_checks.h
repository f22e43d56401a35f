// What is checked of the folder before the terminal is taken and after it is given back. Each
// returns the line for standard error (without "ravelo: "), or an empty string when all is well.
#pragma once

#include <string>
#include <vector>

namespace ravelo {

// The folder to browse in does not exist, is not a folder, or cannot be entered.
std::string FolderError(const std::string& folder);

// --rebuild without a text file to import: the record file must be kept as it is.
std::string RebuildError(const std::string& folder);

// The record file in use is older than the text file, so the changes are not shown. program:
// the program as it was started (argv[0]), which the note tells the user to run again.
std::string StaleRecordFileNote(const std::string& folder, const std::string& program = "ravelo");

// The record file's companions whose names another user's files hold (HeldCompanionNames), which
// ravelo does without: which they are and what that costs. Empty when there are none.
std::string HeldCompanionsNote(const std::vector<std::string>& names, const std::string& folder);

}  // namespace ravelo
