#include "driver/command_line.h"

#include <string_view>

#include "charset/printable.h"

namespace ravelo {

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine cl;
  bool optionsEnded = false;
  bool haveFolder = false;
  auto usageError = [&](std::string what) {
    cl.action = CommandLine::Action::kUsageError;
    cl.error = std::move(what);
    return cl;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (!optionsEnded && a.size() > 1 && a[0] == '-') {
      if (a == "--") {
        optionsEnded = true;
      } else if (a == "-h" || a == "--help") {
        cl.action = CommandLine::Action::kHelp;
        return cl;
      } else if (a == "-V" || a == "--version") {
        cl.action = CommandLine::Action::kVersion;
        return cl;
      } else if (a == "--rebuild") {
        cl.rebuild = true;
      } else if (a == "--mouse") {
        cl.mouse = true;
      } else if (a == "--quick") {
        cl.quick = true;
      } else {
        return usageError("unrecognized option '" + EscapedName(a) + "'");
      }
      continue;
    }
    if (haveFolder) return usageError("more than one folder given ('" + EscapedName(a) + "')");
    if (a.empty()) return usageError("the folder name is empty");
    cl.folder = a;
    haveFolder = true;
  }
  return cl;
}

std::string ShellWord(const std::string& s) {
  // What a terminal must not see raw goes in the $'...' form, which the shell reads back as is.
  if (HoldsUnprintable(s)) return "$'" + EscapedName(s, '\'') + "'";
  bool plain = !s.empty() && s[0] != '~';
  for (char c : s) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '/' || c == '.' || c == '_' || c == '-' || c == '+' || c == ',' ||
                      c == ':' || c == '@' || c == '~';
    if (!safe) plain = false;
  }
  if (plain) return s;
  std::string quoted = "'";
  for (char c : s) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

}  // namespace ravelo
