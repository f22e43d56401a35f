/*
 * Checks the three questions asked about a folder before the program starts: whether it can be
 * browsed, whether its record file can be rebuilt, and whether that file is older than the text.
 * Each answer is a message, and an empty string means there is nothing to report. The tests work
 * on real files in a temporary folder and change them step by step, so the order of the steps
 * matters.
 */
#include "driver/start_checks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/screen_helpers.h"

namespace ravelo {
namespace {

using test::TempDir;

// Sets a file's modification time, seconds since the epoch.
void Touch(const std::filesystem::path& p, time_t seconds) {
  // The call takes access and modification time together, so both get the same value. With the
  // nanoseconds at zero, two files given the same second are exactly equal in age.
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0) << p;
}

TEST(StartChecks, AFolderThatCannotBeBrowsedIsNamedWithTheReason) {
  TempDir dir;
  dir.Write("plain", "x");
  const std::string d = dir.path().string();
  EXPECT_EQ(FolderError(d), "");
  EXPECT_EQ(FolderError(""), "");  // the current folder
  EXPECT_EQ(FolderError(d + "/missing"), "cannot browse '" + d + "/missing': no such folder");
  EXPECT_EQ(FolderError(d + "/plain"), "cannot browse '" + d + "/plain': not a folder");
  // A path that runs through a plain file is reported as missing, not as "not a folder".
  EXPECT_EQ(FolderError(d + "/plain/below"),
            "cannot browse '" + d + "/plain/below': no such folder");
  std::filesystem::create_directory(dir.path() / "link-target");
  std::filesystem::create_directory_symlink(dir.path() / "link-target", dir.path() / "link");
  // Links are followed: one that leads to a folder is accepted, and one whose target is gone
  // counts as missing.
  EXPECT_EQ(FolderError(d + "/link"), "");
  std::filesystem::create_symlink(dir.path() / "gone", dir.path() / "dangling");
  EXPECT_EQ(FolderError(d + "/dangling"), "cannot browse '" + d + "/dangling': no such folder");
  // The name is shown with its control characters written out, Esc as \e and the bell as \x07.
  EXPECT_EQ(FolderError(d + "/x\x1b]2;PWNED\a"),
            "cannot browse '" + d + "/x\\e]2;PWNED\\x07': no such folder");
}

TEST(StartChecks, RebuildNeedsATextFileWithContent) {
  TempDir dir;
  const std::string d = dir.path().string();
  // Closes the refusals from the moment a record file exists, to tell the user that the failed
  // rebuild has not cost the old data.
  const std::string kept = "; RAVELO-D.RND is kept as it is";
  // Without a record file there is none to keep.
  EXPECT_EQ(RebuildError(d),
            "cannot rebuild RAVELO-D.RND: there is no RAVELO-D.TXT in '" + d + "'");
  dir.Write("RAVELO-D.RND", test::Records({"NAME: x"}));
  EXPECT_EQ(RebuildError(d),
            "cannot rebuild RAVELO-D.RND: there is no RAVELO-D.TXT in '" + d + "'" + kept);
  dir.Write("ravelo-d.txt", "");  // found whatever the case of its name
  EXPECT_EQ(RebuildError(d),
            "cannot rebuild RAVELO-D.RND: RAVELO-D.TXT in '" + d + "' is empty" + kept);
  dir.Write("ravelo-d.txt", "NAME: x\r\n");
  EXPECT_EQ(RebuildError(d), "");
  // File names match whatever their case, so the lower-case file has to go first; otherwise it
  // could be found in place of the folder that takes its name.
  std::filesystem::remove(dir.path() / "ravelo-d.txt");
  std::filesystem::create_directory(dir.path() / "RAVELO-D.TXT");
  EXPECT_EQ(RebuildError(d),
            "cannot rebuild RAVELO-D.RND: RAVELO-D.TXT in '" + d + "' is not a file" + kept);
}

// The note needs both files to have content and the text to be strictly newer. Each step below
// changes one of these conditions.
TEST(StartChecks, StaleNoteOnlyWhenTheTextIsNewerThanARecordFileInUse) {
  TempDir dir;
  const std::string d = dir.path().string();
  const std::string note =
      "RAVELO-D.RND is older than RAVELO-D.TXT and shows the directory without its changes; to "
      "use them, run: ravelo --rebuild ";
  const auto txt = dir.path() / "RAVELO-D.TXT", rnd = dir.path() / "RAVELO-D.RND";
  EXPECT_EQ(StaleRecordFileNote(d), "");  // neither file
  dir.Write("RAVELO-D.TXT", "NAME: x\r\n");
  EXPECT_EQ(StaleRecordFileNote(d), "");  // no record file yet
  dir.Write("RAVELO-D.RND", "");
  Touch(txt, 2000000000);
  Touch(rnd, 1000000000);
  EXPECT_EQ(StaleRecordFileNote(d), "");  // an empty record file is built at the next start
  dir.Write("RAVELO-D.RND", test::Records({"NAME: x"}));
  // Writing the file has just set its time to now, so the old time must be set again.
  Touch(rnd, 1000000000);
  EXPECT_EQ(StaleRecordFileNote(d), note + d);
  Touch(rnd, 2000000000);
  EXPECT_EQ(StaleRecordFileNote(d), "");  // as old as the text: not stale
  Touch(rnd, 2000000001);
  EXPECT_EQ(StaleRecordFileNote(d), "");
  Touch(rnd, 1000000000);
  dir.Write("RAVELO-D.TXT", "");
  // The text is again far newer than the records, so age alone would call for the note; its being
  // empty is what suppresses it.
  Touch(txt, 2000000000);
  EXPECT_EQ(StaleRecordFileNote(d), "");  // nothing to rebuild from
}

TEST(StartChecks, StaleNoteNamesTheFolderAsTheShellNeedsIt) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "my staff");
  const auto folder = dir.path() / "my staff";
  // Both streams are temporaries, closed at the end of their statements. The content is therefore
  // on disk before the times are set, and no later flush can change them.
  std::ofstream(folder / "ravelo-d.txt", std::ios::binary) << "NAME: x\r\n";
  std::ofstream(folder / "Ravelo-D.Rnd", std::ios::binary) << test::Records({"NAME: x"});
  Touch(folder / "ravelo-d.txt", 2000000000);
  Touch(folder / "Ravelo-D.Rnd", 1000000000);
  const std::string note = StaleRecordFileNote(folder.string());
  // The blank in "my staff" makes the quotes necessary; without them the shell would pass two
  // arguments.
  EXPECT_NE(note.find("run: ravelo --rebuild '" + folder.string() + "'"), std::string::npos)
      << note;

  // The program as it was started, quoted where the shell would change it.
  struct Case {
    std::string program, command;
  };
  const Case cases[] = {
      {"ravelo", "ravelo"},
      {"./build/ravelo", "./build/ravelo"},
      {"/opt/my tools/ravelo", "'/opt/my tools/ravelo'"},
      {"", "ravelo"},
  };
  // An empty program name falls back to ravelo, and the path with a blank gets the same quoting as
  // the folder.
  for (const Case& c : cases) {
    const std::string n = StaleRecordFileNote(folder.string(), c.program);
    EXPECT_NE(n.find("; to use them, run: " + c.command + " --rebuild '"), std::string::npos)
        << c.program << ": " << n;
  }

  // The current folder needs no name.
  const auto here = std::filesystem::current_path();
  // The current folder belongs to the whole process, so it is put back before the result is
  // checked. Later tests and the removal of the temporary folder then do not start from inside it.
  std::filesystem::current_path(folder);
  const std::string here_note = StaleRecordFileNote("");
  std::filesystem::current_path(here);
  EXPECT_TRUE(here_note.ends_with("; to use them, run: ravelo --rebuild")) << here_note;
}

}  // namespace
}  // namespace ravelo
