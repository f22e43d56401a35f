// Faults found by the fault tests and the fuzzers, each kept from coming back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/screen_helpers.h"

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

}  // namespace
}  // namespace ravelo
