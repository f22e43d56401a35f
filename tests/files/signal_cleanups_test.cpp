#include "files/signal_cleanups.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/screen_helpers.h"

namespace ravelo {
namespace {

char g_calls[8];
int g_callCount = 0;  // the handler's run is not asynchronous here
void CallA() {
  g_calls[g_callCount++] = 'a';
}
void CallB() {
  g_calls[g_callCount++] = 'b';
}
void CallC() {
  g_calls[g_callCount++] = 'c';
}

std::string RunAgain() {
  g_callCount = 0;
  RearmSignalCleanups();
  RunSignalCleanups();
  return std::string(g_calls, size_t(g_callCount));
}

// The table is the process's own: each test leaves it armed for the next.
struct SignalCleanups : ::testing::Test {
  void TearDown() override { RearmSignalCleanups(); }
};

TEST_F(SignalCleanups, RunInSlotOrderOnceAndNotAfterRemoval) {
  const int a = AddSignalCleanup(CallA);
  const int b = AddSignalCleanup(CallB);
  const int c = AddSignalCleanup(CallC);
  EXPECT_EQ(RunAgain(), "abc");
  RunSignalCleanups();  // a signal during the cleanups: nothing runs twice
  EXPECT_EQ(g_callCount, 3);

  RemoveSignalCleanup(b);
  RemoveSignalCleanup(-1);
  EXPECT_EQ(RunAgain(), "ac");
  EXPECT_EQ(AddSignalCleanup(CallB), b);  // the freed slot is taken again, in its place
  EXPECT_EQ(RunAgain(), "abc");
  for (int slot : {a, b, c}) RemoveSignalCleanup(slot);
  EXPECT_EQ(RunAgain(), "");
}

TEST_F(SignalCleanups, AFullTableRefusesAndAFreedSlotServesAgain) {
  std::vector<int> slots;
  try {
    for (;;) slots.push_back(AddSignalCleanup(CallA));
  } catch (const std::length_error&) {
  }
  ASSERT_EQ(int(slots.size()), kSignalCleanupSlots);
  EXPECT_THROW(AddSignalRemoval("/tmp/x"), std::length_error);
  RemoveSignalCleanup(slots.back());
  slots.back() = AddSignalRemoval("/tmp/x");
  EXPECT_EQ(SignalRemovals(), std::vector<std::string>{"/tmp/x"});
  for (int slot : slots) RemoveSignalCleanup(slot);
  EXPECT_TRUE(SignalRemovals().empty());
}

TEST_F(SignalCleanups, RemovesTheFilesStillAddedAndNoOthers) {
  test::TempDir dir;
  dir.Write("kept", "k");
  dir.Write("gone", "g");
  const int kept = AddSignalRemoval((dir.path() / "kept").native());
  const int gone = AddSignalRemoval((dir.path() / "gone").native());
  RemoveSignalCleanup(kept);
  EXPECT_EQ(SignalRemovals(), std::vector<std::string>{(dir.path() / "gone").native()});
  RunAgain();
  EXPECT_EQ(dir.Names(), std::set<std::string>{"kept"});
  RemoveSignalCleanup(gone);

  // A name unlink could not take is not added, rather than cut to one that names another file.
  EXPECT_EQ(AddSignalRemoval(std::string(5000, 'x')), -1);
  EXPECT_EQ(AddSignalRemoval(""), -1);
  EXPECT_TRUE(SignalRemovals().empty());
}

extern "C" void CleanUpAndLeave(int) {
  RunSignalCleanups();
  ::_exit(7);
}

// From inside a real handler, in a child that the signal ends.
TEST_F(SignalCleanups, RunFromASignalHandler) {
  test::TempDir dir;
  dir.Write("temp", "t");
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    AddSignalRemoval((dir.path() / "temp").native());
    ::signal(SIGTERM, CleanUpAndLeave);
    ::raise(SIGTERM);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_TRUE(dir.Names().empty());
}

}  // namespace
}  // namespace ravelo
