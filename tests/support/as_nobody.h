// Running a piece of a test as another user, so that permission checks apply under root too.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ravelo::test {

constexpr uid_t kNobody = 65534;

inline bool Root() {
  return ::geteuid() == 0;
}

// Runs f in a child as the user nobody (as root) or as ourselves; true when f returned true.
bool InChildAsNobody(auto f) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (Root() &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      ::_exit(3);
    }
    bool ok = false;
    try {
      ok = f();
    } catch (...) {
    }
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace ravelo::test
