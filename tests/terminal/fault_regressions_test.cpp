// Faults found by the fault tests and the fuzzers, each kept from coming back.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/screen_helpers.h"
#include "terminal/signals.h"

namespace ravelo {
namespace {

using test::HeadlessConsole;

struct FaultRegressions : HeadlessConsole, ::testing::Test {};

// The built record file used to keep the private mode of its temporary file (0600), so that a
// directory built by one user could not be read by the others who browse it.
TEST_F(FaultRegressions, CommittedRecordFileHasTheModeOfAnyNewFile) {
  const mode_t old = ::umask(022);
  con.OpenTempRecordFile("RAVELO-D.RND", 3, 80);
  con.WriteNextRecord(3);
  con.CommitFile(3);
  con.OpenTextAppend("OUTPUT", 2);
  con.CloseFile(2);
  ::umask(old);
  struct stat rnd {
  }, out{};
  ASSERT_EQ(::stat((dir.path() / "RAVELO-D.RND").c_str(), &rnd), 0);
  ASSERT_EQ(::stat((dir.path() / "OUTPUT").c_str(), &out), 0);
  EXPECT_EQ(rnd.st_mode & 0777, 0644u);
  EXPECT_EQ(rnd.st_mode & 0777, out.st_mode & 0777);
}

// Under a file-size limit (ulimit -f) the import used to be killed by SIGXFSZ: the terminal left
// raw, the temporary record file left behind, exit status 153. Now the write fails and the
// program stops with the service's message. Runs in a child, which takes the program's signal
// set-up and the limit.
TEST_F(FaultRegressions, FileSizeLimitFailsTheWriteInsteadOfKillingTheProgram) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    InstallSignalHandlers();
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    int code = 2;
    try {
      con.OpenTempRecordFile("RAVELO-D.RND", 3, 80);
      for (int i = 0; i < 100; ++i) con.WriteNextRecord(3);
      con.CommitFile(3);
    } catch (const ConsoleError& e) {
      code = e.Message() == "File too large" && e.Where() == "CommitFile" ? 0 : 1;
    }
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The failed commit took its temporary file away with it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0);
}

// A SIGTERM during an import that has to use a hidden name (no unnamed files where it runs): the
// program's handler unlinks the file and the signal ends the program.
TEST_F(FaultRegressions, SignalDuringANamedImportRemovesItsFile) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    InstallSignalHandlers();
    con.UseNamedTempFiles(true);
    con.OpenTempRecordFile("RAVELO-D.RND", 3, 80);
    for (int i = 0; i < 10; ++i) con.WriteNextRecord(3);
    const bool named = dir.Names().size() == 1;
    ::raise(SIGTERM);
    ::_exit(named ? 3 : 4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(dir.Names().empty());
}

}  // namespace
}  // namespace ravelo
