#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace ravelo {
namespace {

using Action = CommandLine::Action;

CommandLine Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "ravelo");
  return ParseCommandLine(int(args.size()), args.data());
}

TEST(CommandLine, ReadsOptionsAndOneFolderInAnyOrder) {
  const struct {
    std::vector<const char*> args;
    Action action;
    bool rebuild;
    const char* folder;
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
    SCOPED_TRACE("ravelo" + line);
    const CommandLine cl = Parse(c.args);
    EXPECT_EQ(cl.action, c.action);
    EXPECT_EQ(cl.rebuild, c.rebuild);
    EXPECT_EQ(cl.folder, c.folder);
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
  EXPECT_EQ(Parse({"--", "--quick"}).folder, "--quick");
  EXPECT_EQ(Parse({"--mice"}).action, Action::kUsageError);
}

TEST(CommandLine, ShellWordQuotesOnlyWhatTheShellWouldChange) {
  EXPECT_EQ(ShellWord("/home/ann/staff-2026"), "/home/ann/staff-2026");
  EXPECT_EQ(ShellWord("my staff"), "'my staff'");
  EXPECT_EQ(ShellWord("it's"), "'it'\\''s'");
  EXPECT_EQ(ShellWord("~ann"), "'~ann'");  // a literal tilde, not a home folder
  EXPECT_EQ(ShellWord("$HOME"), "'$HOME'");
  EXPECT_EQ(ShellWord(""), "''");
  // Escape sequences never reach the terminal raw; bash reads the $'...' form back as the name.
  EXPECT_EQ(ShellWord("x\x1b]2;PWNED\a it's\\"), "$'x\\e]2;PWNED\\x07 it\\'s\\\\'");
}

}  // namespace
}  // namespace ravelo
