// What the command line asks for: an answer (help, version), a usage error, or a start.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ravelo {

// --find, --all, --any: the directory searched from the shell, the entries found printed.
struct FindOptions {
  std::string text;                   // --find
  std::vector<std::string> all, any;  // --all, --any
  bool either = false;                // --either
  bool count = false;                 // --count
  // What is printed of each entry found: its lines, a vCard, or its addresses for a mail client.
  enum class Output { kLines, kVCard, kMailQuery };
  Output output = Output::kLines;
};

struct CommandLine {
  enum class Action { kBrowse, kFind, kFromLdif, kHelp, kVersion, kUsageError };
  Action action = Action::kBrowse;
  bool rebuild = false;
  bool mouse = false;    // mouse reports: the wheel in tmux and screen too, clicks on the menu
  bool quick = false;    // no intro animation and no closing curtain
  bool fill = false;     // the view takes every row of the window
  std::string ldifFile;  // kFromLdif: the LDIF to read; empty or "-" for standard input
  std::string folder;    // empty: the current folder
  std::string error;     // kUsageError: what is wrong, for the message
  FindOptions find;      // kFind
};

inline constexpr const char* kUsage =
    "usage: ravelo [--rebuild] [--mouse] [--quick] [--fill] [FOLDER]";
inline constexpr const char* kFindUsage =
    "       ravelo {--find TEXT | --all TERM... --any TERM...} [--count | --vcard]\n"
    "              [FOLDER]\n"
    "       ravelo --mail-query TEXT [FOLDER]\n"
    "       ravelo --from-ldif [FILE]\n"
    "       ravelo -h | --help | -V | --version";

// The environment variable of default options, read before the command line.
inline constexpr const char* kDefaultsVariable = "RAVELO";

// GNU habits: options and the folder in any order, "--" ends the options, --help and --version
// answer at once where they stand. defaults, when given, is the text of RAVELO: words parted by
// blanks, quoted as the shell quotes them, taken before argv so that the command line wins.
CommandLine ParseCommandLine(int argc, const char* const* argv, const char* defaults = nullptr);

// The words of a text of options, split and unquoted as a shell does it ('...', "...", \x).
// Returns false, with error saying why, when a quote is not closed.
bool SplitOptionWords(std::string_view text, std::vector<std::string>& words, std::string& error);

// The text to put in a shell command so that it names the folder again.
std::string ShellWord(const std::string& s);

}  // namespace ravelo
