/*
 * Turns the program's arguments into one CommandLine, and a string into a word that a shell reads
 * back unchanged. Arguments are taken from left to right, and the first error, help or version
 * option ends the parse. Search options are collected on the way and checked against each other
 * only after the last argument, since they may come in any order.
 */
#include "driver/command_line.h"

#include <string_view>

#include "charset/printable.h"
#include "search/terms.h"

namespace ravelo {

namespace {

constexpr const char* kFindOptions[] = {"--find", "--all", "--any"};

// Takes argv[i], when it is one of the search options, with its value (the next argument, or
// after "=") into find. Returns false when it is no such option; error says what is wrong.
bool TakeFindOption(int argc, const char* const* argv, int& i, FindOptions& find,
                    std::string& error) {
  const std::string_view a = argv[i];
  if (a == "--either" || a == "--count") {
    (a == "--either" ? find.either : find.count) = true;
    return true;
  }
  for (std::string_view name : kFindOptions) {
    // The name must be the whole argument or be followed by "=": "--any=x" matches "--any", while
    // "--anything" does not and ends up as an unrecognized option.
    if (!a.starts_with(name) || (a.size() > name.size() && a[name.size()] != '=')) continue;
    std::string value;
    if (a.size() > name.size()) {
      value = a.substr(name.size() + 1);
    } else if (i + 1 < argc) {
      // i is the caller's loop index, so advancing it keeps the value from being parsed again. The
      // value is taken whatever it looks like: "--find --all" searches for the text "--all".
      value = argv[++i];
    } else {
      error = "option '" + std::string(name) + "' needs a text";
      return true;
    }
    if (value.empty()) error = "the text of '" + std::string(name) + "' is empty";
    if (name == "--find") {
      // Non-empty text is enough to show an earlier --find, because an empty one is an error that
      // has already ended the parse.
      if (!find.text.empty()) error = "'--find' given more than once";
      find.text = value;
      return true;
    }
    std::vector<std::string>& terms = name == "--all" ? find.all : find.any;
    terms.push_back(value);
    if (terms.size() > size_t(kMaxTerms)) {
      error = "more than " + std::to_string(kMaxTerms) + " '" + std::string(name) + "' terms";
    }
    return true;
  }
  return false;
}

// A search asked for on the command line, checked as a whole: empty when it is sound.
std::string FindError(const FindOptions& f) {
  const bool terms = !f.all.empty() || !f.any.empty();
  if (!f.text.empty() && terms) return "'--find' cannot be combined with '--all' or '--any'";
  // Reached only when --either or --count came without a search, as this check runs only after
  // some search option was seen.
  if (f.text.empty() && !terms) return "'--either' and '--count' need '--find', '--all' or '--any'";
  if (f.either && (f.all.empty() || f.any.empty()))
    return "'--either' needs both '--all' and '--any'";
  return {};
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine cl;
  bool optionsEnded = false;
  bool haveFolder = false;
  bool find = false;
  auto usageError = [&](std::string what) {
    cl.action = CommandLine::Action::kUsageError;
    cl.error = std::move(what);
    return cl;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    // A lone "-" is too short to be an option and is taken as a folder name, as is anything after
    // "--".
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
      } else if (std::string e; TakeFindOption(argc, argv, i, cl.find, e)) {
        if (!e.empty()) return usageError(e);
        find = true;
      } else {
        return usageError("unrecognized option '" + EscapedName(a) + "'");
      }
      continue;
    }
    if (haveFolder) return usageError("more than one folder given ('" + EscapedName(a) + "')");
    // An empty cl.folder means the current folder, so an empty argument has to be refused here or
    // it would silently stand for that.
    if (a.empty()) return usageError("the folder name is empty");
    cl.folder = a;
    haveFolder = true;
  }
  if (find) {
    if (std::string e = FindError(cl.find); !e.empty()) return usageError(e);
    cl.action = CommandLine::Action::kFind;
  }
  return cl;
}

std::string ShellWord(const std::string& s) {
  // What a terminal must not see raw goes in the $'...' form, which the shell reads back as is.
  if (HoldsUnprintable(s)) return "$'" + EscapedName(s, '\'') + "'";
  // A leading "~" would be expanded by the shell, so it forces quotes; further on it is harmless.
  // An empty string needs quotes too, or the word would vanish.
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
    // A single quote cannot stand inside single quotes, so the quotes are closed, an escaped one
    // is added and they are opened again: it's becomes 'it'\''s'.
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

}  // namespace ravelo
