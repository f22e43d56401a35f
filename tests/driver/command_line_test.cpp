/*
 * Tests how arguments become a CommandLine for browsing, searching, help or LDIF input, and the
 * two helpers that split and quote words in the shell's manner. Most tests are tables: a row's
 * arguments go through Parse, which puts a program name in front, and the resulting fields are
 * compared; search lines are first flattened to one string by Described. Default options are
 * passed as a separate text that is read before the arguments, so a later flag on the command line
 * overrides them. SplitOptionWords and ShellWord are called directly.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ravelo {
namespace {

using Action = CommandLine::Action;

// Takes the arguments by value, so the insertion leaves the table row as it was for the messages.
CommandLine Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "ravelo");
  return ParseCommandLine(int(args.size()), args.data());
}

// Reading goes from left to right and ends at the first help, version or error. So "staff --help"
// keeps the folder, "--version a b" does not complain of two folders, and "--bogus --help" is an
// error while "--help --bogus" is not. After "--" a word is a folder even with dashes in front,
// and a lone "-" is a folder too.
TEST(CommandLine, ReadsOptionsAndOneFolderInAnyOrder) {
  const struct {
    std::vector<const char*> args;
    Action action;
    bool rebuild;
    const char* folder;
    // Control bytes from an argument are expected in escaped form, ESC as \e and BEL as \x07, so
    // that printing the message does not send them raw.
    const char* error;
  } cases[] = {
      {{}, Action::kBrowse, false, "", ""},
      {{"staff"}, Action::kBrowse, false, "staff", ""},
      {{"--rebuild"}, Action::kBrowse, true, "", ""},
      {{"--rebuild", "/srv/staff"}, Action::kBrowse, true, "/srv/staff", ""},
      {{"/srv/staff", "--rebuild"}, Action::kBrowse, true, "/srv/staff", ""},
      {{"--", "--rebuild"}, Action::kBrowse, false, "--rebuild", ""},
      {{"--rebuild", "--", "-x"}, Action::kBrowse, true, "-x", ""},
      {{"-"}, Action::kBrowse, false, "-", ""},
      {{"-h"}, Action::kHelp, false, "", ""},
      {{"staff", "--help"}, Action::kHelp, false, "staff", ""},
      {{"--help", "--bogus"}, Action::kHelp, false, "", ""},  // answers where it stands
      {{"-V"}, Action::kVersion, false, "", ""},
      {{"--version", "a", "b"}, Action::kVersion, false, "", ""},
      {{"--bogus", "--help"}, Action::kUsageError, false, "", "unrecognized option '--bogus'"},
      {{"-r"}, Action::kUsageError, false, "", "unrecognized option '-r'"},
      {{"--rebuil"}, Action::kUsageError, false, "", "unrecognized option '--rebuil'"},
      {{"a", "b"}, Action::kUsageError, false, "a", "more than one folder given ('b')"},
      {{"a", "b\x1b[2J"},
       Action::kUsageError,
       false,
       "a",
       "more than one folder given ('b\\e[2J')"},
      {{"--x\a"}, Action::kUsageError, false, "", "unrecognized option '--x\\x07'"},
      {{""}, Action::kUsageError, false, "", "the folder name is empty"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const char* a : c.args) line += std::string(" ") + a;
    // The trace lasts until the end of the iteration and so labels each of the checks below with
    // its command line.
    SCOPED_TRACE("ravelo" + line);
    const CommandLine cl = Parse(c.args);
    EXPECT_EQ(cl.action, c.action);
    EXPECT_EQ(cl.rebuild, c.rebuild);
    EXPECT_EQ(cl.folder, c.folder);
    // Compared for good lines as well, where the error must be empty.
    EXPECT_EQ(cl.error, c.error);
  }
}

TEST(CommandLine, MouseAndQuickAreFlagsAnywhere) {
  const CommandLine both = Parse({"--mouse", "staff", "--quick"});
  EXPECT_EQ(both.action, Action::kBrowse);
  EXPECT_TRUE(both.mouse);
  EXPECT_TRUE(both.quick);
  EXPECT_EQ(both.folder, "staff");
  const CommandLine none = Parse({"staff"});
  EXPECT_FALSE(none.mouse);
  EXPECT_FALSE(none.quick);
  // After "--" the word is a folder and no longer a flag.
  EXPECT_EQ(Parse({"--", "--quick"}).folder, "--quick");
  EXPECT_EQ(Parse({"--mice"}).action, Action::kUsageError);
}

// A search command line in short: "find=TEXT all=A,B any=C either count in=FOLDER", or the
// usage error.
std::string Described(const CommandLine& cl) {
  if (cl.action == Action::kUsageError) return "error: " + cl.error;
  if (cl.action != Action::kFind) return "no search";
  std::string d;
  // Adds nothing for an empty list; otherwise the terms in the order given, as in " all=x,z".
  auto list = [&](const char* name, const std::vector<std::string>& terms) {
    if (terms.empty()) return;
    d += std::string(" ") + name + "=";
    for (size_t k = 0; k < terms.size(); ++k) d += (k ? "," : "") + terms[k];
  };
  // The text of '--mail-query' lands in the same field as that of '--find'; the output kind added
  // further down tells them apart.
  if (!cl.find.text.empty()) d += " find=" + cl.find.text;
  list("all", cl.find.all);
  list("any", cl.find.any);
  if (cl.find.either) d += " either";
  if (cl.find.count) d += " count";
  if (cl.find.output == FindOptions::Output::kVCard) d += " vcard";
  if (cl.find.output == FindOptions::Output::kMailQuery) d += " mail-query";
  if (!cl.folder.empty()) d += " in=" + cl.folder;
  // Each part was added with a space in front, and this drops the first one. It needs at least one
  // part, since substr(1) on an empty string throws.
  return d.substr(1);
}

// An option that needs a text takes the next word whatever it looks like, so "--find --all"
// searches for "--all". Combinations do not depend on order: '--vcard' before or after
// '--mail-query' gives the same error. '--find' and '--mail-query' share one text, which is why
// giving both is reported as giving it more than once.
TEST(CommandLine, ReadsTheSearchOptionsAndRefusesWhatCannotGoTogether) {
  const struct {
    std::vector<const char*> args;
    const char* want;
  } cases[] = {
      {{"--find", "smith", "staff"}, "find=smith in=staff"},
      {{"staff", "--find=a b", "--count"}, "find=a b count in=staff"},
      {{"--find", "--all"}, "find=--all"},  // a text, not an option
      {{"--all", "x", "--any=y", "--all", "z", "--either"}, "all=x,z any=y either"},
      {{"--count", "--any", "x", "--", "--find"}, "any=x count in=--find"},
      {{"--rebuild", "--find", "x"}, "find=x"},
      {{"--find", "x", "--all", "y"}, "error: '--find' cannot be combined with '--all' or '--any'"},
      {{"--find", ""}, "error: the text of '--find' is empty"},
      {{"--any="}, "error: the text of '--any' is empty"},
      {{"--find"}, "error: option '--find' needs a text"},
      {{"--find", "a", "--find", "b"}, "error: '--find' or '--mail-query' given more than once"},
      {{"--either", "--all", "x"}, "error: '--either' needs both '--all' and '--any'"},
      {{"--count"}, "error: '--either', '--count' and '--vcard' need '--find', '--all' or '--any'"},
      {{"--vcard"}, "error: '--either', '--count' and '--vcard' need '--find', '--all' or '--any'"},
      {{"--find", "x", "--vcard"}, "find=x vcard"},
      {{"--vcard", "--any", "x", "staff"}, "any=x vcard in=staff"},
      {{"--find", "x", "--vcard", "--count"}, "error: '--vcard' cannot go with '--count'"},
      {{"--mail-query", "smith", "staff"}, "find=smith mail-query in=staff"},
      {{"--mail-query=a b"}, "find=a b mail-query"},
      {{"--mail-query", ""}, "error: the text of '--mail-query' is empty"},
      {{"--mail-query"}, "error: option '--mail-query' needs a text"},
      {{"--mail-query", "a", "--find", "b"},
       "error: '--find' or '--mail-query' given more than once"},
      {{"--mail-query", "a", "--vcard"}, "error: '--vcard' cannot go with '--mail-query'"},
      {{"--vcard", "--mail-query", "a"}, "error: '--vcard' cannot go with '--mail-query'"},
      {{"--mail-query", "a", "--count"},
       "error: '--mail-query' takes one text and no other search option"},
      {{"--mail-query", "a", "--all", "b"},
       "error: '--mail-query' takes one text and no other search option"},
      {{"--findx", "a"}, "error: unrecognized option '--findx'"},
      {{"--find", "a", "b", "c"}, "error: more than one folder given ('c')"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const char* a : c.args) line += std::string(" ") + a;
    EXPECT_EQ(Described(Parse(c.args)), c.want) << "ravelo" << line;
  }
  std::vector<const char*> many;
  // 21 pairs make 42 words, one term over the limit.
  for (int k = 0; k < 21; ++k) many.insert(many.end(), {"--all", "t"});
  EXPECT_EQ(Parse(many).error, "more than 20 '--all' terms");
  // 40 words are 20 pairs, and the limit itself is still accepted.
  many.resize(40);
  EXPECT_EQ(Parse(many).action, Action::kFind);
  // Described does not show the rebuild flag, so it is checked here.
  EXPECT_TRUE(Parse({"--rebuild", "--find", "x"}).rebuild);
}

// With '--from-ldif' the one plain word is a file and not a folder, on either side of the option.
// Leaving the file out is fine and gives an empty name, while "--from-ldif=" with nothing after it
// is an error. A lone "-" is handed on as it is.
TEST(CommandLine, FromLdifTakesOneFileOrStandardInput) {
  const struct {
    std::vector<const char*> args;
    Action action;
    const char* file;
    const char* error;
  } cases[] = {
      {{"--from-ldif"}, Action::kFromLdif, "", ""},
      {{"--from-ldif", "people.ldif"}, Action::kFromLdif, "people.ldif", ""},
      {{"people.ldif", "--from-ldif"}, Action::kFromLdif, "people.ldif", ""},
      {{"--from-ldif=people.ldif"}, Action::kFromLdif, "people.ldif", ""},
      {{"--from-ldif", "-"}, Action::kFromLdif, "-", ""},
      {{"--from-ldif", "--", "-x.ldif"}, Action::kFromLdif, "-x.ldif", ""},
      {{"--from-ldif", "a", "b"}, Action::kUsageError, "", "more than one file given ('b')"},
      {{"--from-ldif="}, Action::kUsageError, "", "the file of '--from-ldif' is empty"},
      {{"--from-ldif", "--find", "x"},
       Action::kUsageError,
       "",
       "'--from-ldif' goes with no search option"},
      {{"--from-ldif", "--rebuild"},
       Action::kUsageError,
       "",
       "'--from-ldif' goes with no search option"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const char* a : c.args) line += std::string(" ") + a;
    SCOPED_TRACE("ravelo" + line);
    const CommandLine cl = Parse(c.args);
    EXPECT_EQ(cl.action, c.action);
    EXPECT_EQ(cl.ldifFile, c.file);
    // The folder is checked just for lines that were accepted; the error rows say nothing about
    // it.
    if (cl.action == Action::kFromLdif) {
      EXPECT_EQ(cl.folder, "");
    }
    EXPECT_EQ(cl.error, c.error);
  }
}

// Quotes group characters but do not end a word, so '--qu'ick is one word, and '' is a word of no
// characters. Within double quotes a backslash is dropped before a quote but kept before n.
// Newlines separate words just as blanks and tabs do.
TEST(CommandLine, SplitsOptionWordsAsTheShellDoes) {
  const struct {
    const char* text;
    std::vector<std::string> words;
    const char* error;
  } cases[] = {
      {"", {}, ""},
      {"  \t ", {}, ""},
      {"--quick --fill", {"--quick", "--fill"}, ""},
      {" --quick\t\n--fill ", {"--quick", "--fill"}, ""},
      {"'--qu'ick", {"--quick"}, ""},
      {"\"a b\" 'c d'", {"a b", "c d"}, ""},
      {"''", {""}, ""},
      {"a\\ b", {"a b"}, ""},
      {"\"say \\\"hi\\\" \\n\"", {"say \"hi\" \\n"}, ""},
      {"'it''s'", {"its"}, ""},
      {"\"it's\"", {"it's"}, ""},
      {"--quick 'open", {}, "a single quote is not closed"},
      {"\"open", {}, "a double quote is not closed"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words;
    std::string error;
    // The call must return true exactly when the expected error is empty, which is what the test
    // of its first character asks.
    EXPECT_EQ(SplitOptionWords(c.text, words, error), c.error[0] == 0) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    // After an error the words are left unchecked, because some may have been read before the open
    // quote.
    if (error.empty()) {
      EXPECT_EQ(words, c.words) << c.text;
    }
  }
}

TEST(CommandLine, DefaultsComeBeforeTheCommandLine) {
  // Like Parse, with the text of default options as a third argument.
  auto parse = [](const char* defaults, std::vector<const char*> args) {
    args.insert(args.begin(), "ravelo");
    return ParseCommandLine(int(args.size()), args.data(), defaults);
  };
  const CommandLine both = parse("--quick --mouse", {"staff"});
  EXPECT_EQ(both.action, Action::kBrowse);
  EXPECT_TRUE(both.quick);
  EXPECT_TRUE(both.mouse);
  EXPECT_EQ(both.folder, "staff");
  // The command line wins, in either direction.
  const CommandLine undone = parse("'--quick' --fill", {"--no-fill", "--mouse"});
  // The quotes around --quick are removed before the word is looked up, so the defaults are split
  // as SplitOptionWords does it.
  EXPECT_TRUE(undone.quick);
  EXPECT_FALSE(undone.fill);
  EXPECT_TRUE(undone.mouse);
  EXPECT_TRUE(parse("", {"--fill"}).fill);
  EXPECT_FALSE(parse("--mouse", {"--no-mouse"}).mouse);
  EXPECT_TRUE(parse("--no-quick", {"--quick"}).quick);
  // A default that matters for browsing must not get in the way of a search.
  EXPECT_EQ(parse("--quick", {"--find", "x"}).action, Action::kFind);

  // Defaults may hold flags and nothing else: '--find' and '--help' are refused here though the
  // command line takes them. A word without dashes gets the shorter message, and an open quote is
  // reported in the words of SplitOptionWords.
  const struct {
    const char* defaults;
    const char* error;
  } bad[] = {
      {"--quick --bogus", "'--bogus' is not an option it may hold (--quick, --fill, --mouse)"},
      {"--find x", "'--find' is not an option it may hold (--quick, --fill, --mouse)"},
      {"--help", "'--help' is not an option it may hold (--quick, --fill, --mouse)"},
      {"staff", "'staff' is not an option"},
      {"\"--quick", "a double quote is not closed"},
      {"--x\x1b[2J", "'--x\\e[2J' is not an option it may hold (--quick, --fill, --mouse)"},
  };
  for (const auto& b : bad) {
    const CommandLine cl = parse(b.defaults, {});
    EXPECT_EQ(cl.action, Action::kUsageError) << b.defaults;
    // The prefix tells the user that the error comes from the variable and not from what was
    // typed.
    EXPECT_EQ(cl.error, std::string("in the environment variable RAVELO: ") + b.error);
  }
  // A long text is read whole; a long word in a message is cut.
  std::string many;
  // "--quick " is 8 characters, so this makes a text of 9600; repeating a flag is no error.
  for (int k = 0; k < 1200; ++k) many += "--quick ";
  EXPECT_EQ(parse(many.c_str(), {}).action, Action::kBrowse);
  const std::string longWord = "--" + std::string(10000, 'q');
  const CommandLine cut = parse(longWord.c_str(), {});
  EXPECT_EQ(cut.action, Action::kUsageError);
  // The word has 10002 characters, so the whole message, prefix and list of options included,
  // stays short only if the word is cut.
  EXPECT_LT(cut.error.size(), 160u);
  // Help still answers, so that the user can read what RAVELO may hold.
  EXPECT_EQ(parse("--bogus", {"--help"}).action, Action::kHelp);
}

// A word without special characters comes back unquoted, so that a plain path stays readable.
TEST(CommandLine, ShellWordQuotesOnlyWhatTheShellWouldChange) {
  EXPECT_EQ(ShellWord("/home/ann/staff-2026"), "/home/ann/staff-2026");
  EXPECT_EQ(ShellWord("my staff"), "'my staff'");
  // Nothing can be escaped inside single quotes, so the quoting is closed, an escaped quote is
  // added, and it is opened again.
  EXPECT_EQ(ShellWord("it's"), "'it'\\''s'");
  EXPECT_EQ(ShellWord("~ann"), "'~ann'");  // a literal tilde, not a home folder
  EXPECT_EQ(ShellWord("$HOME"), "'$HOME'");
  // Without the quotes an empty name would vanish from the command instead of being an argument.
  EXPECT_EQ(ShellWord(""), "''");
  // Escape sequences never reach the terminal raw; bash reads the $'...' form back as the name.
  EXPECT_EQ(ShellWord("x\x1b]2;PWNED\a it's\\"), "$'x\\e]2;PWNED\\x07 it\\'s\\\\'");
}

}  // namespace
}  // namespace ravelo
