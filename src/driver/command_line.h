// What the command line asks for: an answer (help, version), a usage error, or a start.
#pragma once

#include <string>
#include <vector>

namespace ravelo {

// --find, --all, --any: the directory searched from the shell, the entries found printed.
struct FindOptions {
  std::string text;                   // --find
  std::vector<std::string> all, any;  // --all, --any
  bool either = false;                // --either
  bool count = false;                 // --count
};

struct CommandLine {
  enum class Action { kBrowse, kFind, kHelp, kVersion, kUsageError };
  Action action = Action::kBrowse;
  bool rebuild = false;
  bool mouse = false;  // mouse reports: the wheel in tmux and screen too, clicks on the menu
  bool quick = false;  // no intro animation and no closing curtain
  std::string folder;  // empty: the current folder
  std::string error;   // kUsageError: what is wrong, for the message
  FindOptions find;    // kFind
};

inline constexpr const char* kUsage = "usage: ravelo [--rebuild] [--mouse] [--quick] [FOLDER]";
inline constexpr const char* kFindUsage =
    "       ravelo {--find TEXT | --all TERM... --any TERM...} [--count] [FOLDER]\n"
    "       ravelo -h | --help | -V | --version";

// GNU habits: options and the folder in any order, "--" ends the options, --help and --version
// answer at once where they stand.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// The text to put in a shell command so that it names the folder again.
std::string ShellWord(const std::string& s);

}  // namespace ravelo
