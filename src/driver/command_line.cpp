/*
 * Turns the program's arguments, and an optional string of default options, into one CommandLine
 * value, and quotes a string for use in a shell command. The defaults are split into words and
 * applied first; the arguments are then walked from left to right over the same flags, so a later
 * setting replaces an earlier one. Search options collect in their own structure during the walk,
 * and are checked as a whole once it is over. Helpers report a problem as text, which the parser
 * turns into a usage error.
 */
#include "driver/command_line.h"

#include <string_view>

#include "charset/printable.h"
#include "search/terms.h"

namespace ravelo {

namespace {

constexpr const char* kFindOptions[] = {"--find", "--mail-query", "--all", "--any"};
using Output = FindOptions::Output;

// Takes argv[i], when it is one of the search options, with its value (the next argument, or
// after "=") into find. Returns false when it is no such option; error says what is wrong.
bool TakeFindOption(int argc, const char* const* argv, int& i, FindOptions& find,
                    std::string& error) {
  const std::string_view a = argv[i];
  if (a == "--either" || a == "--count") {
    (a == "--either" ? find.either : find.count) = true;
    return true;
  }
  if (a == "--vcard") {
    // Tested here and again under --mail-query, because either option may come first and output
    // remembers only the latest.
    if (find.output == Output::kMailQuery) error = "'--vcard' cannot go with '--mail-query'";
    find.output = Output::kVCard;
    return true;
  }
  for (std::string_view name : kFindOptions) {
    // The name must be followed by nothing or by '=', so '--allow' is not taken for '--all', while
    // '--find=smith' yields the value 'smith'.
    if (!a.starts_with(name) || (a.size() > name.size() && a[name.size()] != '=')) continue;
    std::string value;
    if (a.size() > name.size()) {
      value = a.substr(name.size() + 1);
    } else if (i + 1 < argc) {
      // Moves the caller's index past the value, which is taken even when it starts with a dash:
      // '--find -x' searches for '-x'.
      value = argv[++i];
    } else {
      error = "option '" + std::string(name) + "' needs a text";
      return true;
    }
    // An empty text has to be refused, since an empty find.text is what the repeat check below and
    // FindError read as "not given".
    if (value.empty()) error = "the text of '" + std::string(name) + "' is empty";
    if (name == "--find" || name == "--mail-query") {
      if (!find.text.empty()) error = "'--find' or '--mail-query' given more than once";
      if (name == "--mail-query") {
        if (find.output == Output::kVCard) error = "'--vcard' cannot go with '--mail-query'";
        find.output = Output::kMailQuery;
      }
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
  if (f.output == Output::kMailQuery && (terms || f.count || f.either))
    return "'--mail-query' takes one text and no other search option";
  if (!f.text.empty() && terms) return "'--find' cannot be combined with '--all' or '--any'";
  // Reached when only modifiers such as '--count' were given: they count as search options for the
  // parser but name nothing to search for.
  if (f.text.empty() && !terms)
    return "'--either', '--count' and '--vcard' need '--find', '--all' or '--any'";
  if (f.either && (f.all.empty() || f.any.empty()))
    return "'--either' needs both '--all' and '--any'";
  if (f.count && f.output == Output::kVCard) return "'--vcard' cannot go with '--count'";
  return {};
}

// The options that may stand in RAVELO, and their --no- forms, which turn them off again.
bool TakeViewOption(std::string_view a, CommandLine& cl) {
  const struct {
    std::string_view name;
    bool CommandLine::*flag;
  } options[] = {
      {"mouse", &CommandLine::mouse}, {"quick", &CommandLine::quick}, {"fill", &CommandLine::fill}};
  if (!a.starts_with("--")) return false;
  a.remove_prefix(2);
  // For '--no-quick' the prefix '--' is gone by now; on becomes false, 'no-' is cut as well, and
  // the remaining 'quick' selects the flag to clear.
  const bool on = !a.starts_with("no-");
  if (!on) a.remove_prefix(3);
  for (const auto& o : options) {
    if (a == o.name) {
      cl.*o.flag = on;
      return true;
    }
  }
  return false;
}

// A word of RAVELO as it may be shown in a message: escaped, and cut when it is long.
std::string Shown(std::string_view word) {
  constexpr size_t kShown = 40;
  if (word.size() <= kShown) return EscapedName(word);
  // The cut comes before the escaping, so it cannot split an escape sequence; the text shown may
  // therefore be longer than kShown.
  return EscapedName(word.substr(0, kShown)) + "...";
}

// The words of RAVELO into cl; empty when they are sound, else what is wrong with them.
std::string TakeDefaults(const char* defaults, CommandLine& cl) {
  std::vector<std::string> words;
  std::string error;
  if (!SplitOptionWords(defaults, words, error)) return error;
  for (const std::string& w : words) {
    if (TakeViewOption(w, cl)) continue;
    if (!w.starts_with("-")) return "'" + Shown(w) + "' is not an option";
    return "'" + Shown(w) + "' is not an option it may hold (--quick, --fill, --mouse)";
  }
  return {};
}

}  // namespace

bool SplitOptionWords(std::string_view text, std::vector<std::string>& words, std::string& error) {
  std::string word;
  // Kept apart from word being empty, so that a quoted empty string ('' or "") still yields a word
  // instead of vanishing.
  bool inWord = false;
  char quote = 0;
  for (size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (quote == '\'') {
      if (c == '\'')
        quote = 0;
      else
        word += c;
    } else if (quote == '"') {
      if (c == '"') {
        quote = 0;
      } else if (c == '\\' && k + 1 < text.size() &&
                 std::string_view("\"\\$`").find(text[k + 1]) != std::string_view::npos) {
        // Inside double quotes a backslash disappears only before one of these four characters;
        // before any other it stays, so "a\b" keeps all three characters.
        word += text[++k];
      } else {
        word += c;
      }
    } else if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(std::move(word));
      // A moved-from string has unspecified contents, so it must be cleared before the next word
      // is built in it.
      word.clear();
      inWord = false;
    } else {
      inWord = true;
      if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == '\\') {
        // Outside quotes the next character is taken literally, a blank included; a backslash that
        // ends the text is dropped.
        if (k + 1 < text.size()) word += text[++k];
      } else {
        word += c;
      }
    }
  }
  if (quote != 0) {
    error = std::string("a ") + (quote == '"' ? "double" : "single") + " quote is not closed";
    return false;
  }
  // The last word has no blank after it to push it.
  if (inWord) words.push_back(std::move(word));
  return true;
}

CommandLine ParseCommandLine(int argc, const char* const* argv, const char* defaults) {
  CommandLine cl;
  // Held back until the arguments have been walked, so that --help and --version still answer when
  // RAVELO is faulty, and an error in the arguments is reported first.
  std::string defaultsError;
  if (defaults != nullptr) defaultsError = TakeDefaults(defaults, cl);
  bool optionsEnded = false;
  bool haveFolder = false;
  bool find = false;
  bool fromLdif = false;
  auto usageError = [&](std::string what) {
    cl.action = CommandLine::Action::kUsageError;
    cl.error = std::move(what);
    return cl;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    // A lone "-" is too short to be an option and falls through to be stored as the operand;
    // --from-ldif reads it as standard input.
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
      } else if (a == "--from-ldif") {
        fromLdif = true;
      } else if (a.starts_with("--from-ldif=")) {
        fromLdif = true;
        // 12 is the length of "--from-ldif=".
        cl.folder = a.substr(12);
        if (cl.folder.empty()) return usageError("the file of '--from-ldif' is empty");
        if (haveFolder) return usageError("more than one file given");
        haveFolder = true;
      } else if (TakeViewOption(a, cl)) {
      } else if (std::string e; TakeFindOption(argc, argv, i, cl.find, e)) {
        // TakeFindOption returns true for a search option with a faulty value too, so its message
        // decides whether the option counts.
        if (!e.empty()) return usageError(e);
        find = true;
      } else {
        return usageError("unrecognized option '" + EscapedName(a) + "'");
      }
      continue;
    }
    if (haveFolder) {
      return usageError(std::string("more than one ") + (fromLdif ? "file" : "folder") +
                        " given ('" + EscapedName(a) + "')");
    }
    if (a.empty()) return usageError("the folder name is empty");
    cl.folder = a;
    haveFolder = true;
  }
  if (!defaultsError.empty()) {
    return usageError(std::string("in the environment variable ") + kDefaultsVariable + ": " +
                      defaultsError);
  }
  if (fromLdif) {
    if (find || cl.rebuild) return usageError("'--from-ldif' goes with no search option");
    cl.action = CommandLine::Action::kFromLdif;
    // The walk stores the operand in folder whichever mode is asked for, because --from-ldif may
    // stand after the file name; only here is it known to be a file.
    cl.ldifFile = std::move(cl.folder);
    cl.folder.clear();
    return cl;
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
  // An empty string needs quotes to remain a word, and a leading '~' would be expanded by the
  // shell; further on in the word '~' is harmless.
  bool plain = !s.empty() && s[0] != '~';
  for (char c : s) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '/' || c == '.' || c == '_' || c == '-' || c == '+' || c == ',' ||
                      c == ':' || c == '@' || c == '~';
    if (!safe) plain = false;
  }
  if (plain) return s;
  // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped quote
  // added and the quoting reopened: it's becomes 'it'\''s'.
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
