#include "console/child_workers.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>

namespace ravelo {

namespace {

using Deadline = std::chrono::steady_clock::time_point;

bool SendAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= size_t(w);
  }
  return true;
}

// With a deadline, false once it passes before the bytes have come.
bool ReceiveAll(int fd, char* p, size_t n, const Deadline* deadline = nullptr) {
  while (n > 0) {
    if (deadline != nullptr) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(
          *deadline - std::chrono::steady_clock::now());
      pollfd in{fd, POLLIN, 0};
      if (left.count() <= 0) return false;
      const int ready = ::poll(&in, 1, int(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) return false;
    }
    const ssize_t r = ::recv(fd, p, n, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= size_t(r);
  }
  return true;
}

// A message: its length (8 bytes), then its bytes.
bool SendMessage(int fd, std::string_view m) {
  const uint64_t n = m.size();
  return SendAll(fd, reinterpret_cast<const char*>(&n), sizeof n) &&
         SendAll(fd, m.data(), m.size());
}

bool ReceiveMessage(int fd, std::string& m, const Deadline* deadline = nullptr) {
  uint64_t n = 0;
  if (!ReceiveAll(fd, reinterpret_cast<char*>(&n), sizeof n, deadline)) return false;
  m.resize(size_t(n));
  return ReceiveAll(fd, m.data(), m.size(), deadline);
}

void WaitFor(pid_t pid) {
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// A helper just made by the process `parent`: the keys at the terminal are for the program
// itself, and a helper ends when the process that made it ends.
void BecomeHelper(pid_t parent) {
  for (int s : {SIGINT, SIGQUIT, SIGTSTP, SIGHUP, SIGWINCH, SIGCONT}) ::signal(s, SIG_IGN);
  ::signal(SIGTERM, SIG_DFL);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(0);  // it ended before the line above
}

// Answers the requests on fd until there are no more; after the first answer, `then` runs once.
template <class Then>
void Answer(int fd, const ChildWorkers::Job& job, Then&& then) {
  std::string request, answer;
  bool first = true;
  while (ReceiveMessage(fd, request)) {
    answer.clear();
    job(request, answer);
    if (!SendMessage(fd, answer)) break;
    if (first) then();
    first = false;
  }
}

// Never the program's own ending: the terminal and the files are the parent's.
[[noreturn]] void Serve(int fd, const ChildWorkers::Job& job) {
  Answer(fd, job, [] {});
  ::_exit(0);
}

// The first helper starts the others once it has answered its first request, so that they are
// copies of a process that holds what that request made (the romanizers), not each making them
// anew, and the program itself never makes it. A socket whose helper could not start is closed:
// the program sees that helper gone.
[[noreturn]] void ServeFirst(std::vector<int> theirs, const ChildWorkers::Job& job) {
  std::vector<pid_t> started;
  Answer(theirs[0], job, [&] {
    const pid_t self = ::getpid();
    for (size_t i = 1; i < theirs.size(); ++i) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        for (size_t j = 0; j < theirs.size(); ++j)
          if (j != i && theirs[j] >= 0) ::close(theirs[j]);
        BecomeHelper(self);
        Serve(theirs[i], job);
      }
      if (pid > 0) started.push_back(pid);
      ::close(theirs[i]);
      theirs[i] = -1;
    }
  });
  for (pid_t pid : started) WaitFor(pid);
  ::_exit(0);
}

}  // namespace

ChildWorkers::ChildWorkers(int count, Job job) {
  std::vector<int> theirs;
  for (int i = 0; i < count; ++i) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) break;
    fds_.push_back(pair[0]);
    theirs.push_back(pair[1]);
  }
  if (fds_.empty()) return;
  const pid_t self = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (int fd : fds_) ::close(fd);
    BecomeHelper(self);
    ServeFirst(theirs, job);
  }
  for (int fd : theirs) ::close(fd);
  if (pid < 0) {
    for (int fd : fds_) ::close(fd);
    fds_.clear();
    return;
  }
  pid_ = pid;
}

ChildWorkers::~ChildWorkers() {
  for (int fd : fds_) ::close(fd);
  if (pid_ > 0) WaitFor(pid_);
}

void ChildWorkers::Stop() {
  // The others end with the first: it is the process that made them.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    WaitFor(pid_);
  }
  pid_ = -1;
  for (int fd : fds_) ::close(fd);
  fds_.clear();
}

bool ChildWorkers::Send(int i, std::string_view request) {
  return SendMessage(fds_[size_t(i)], request);
}

bool ChildWorkers::Receive(int i, std::string& answer) {
  return ReceiveMessage(fds_[size_t(i)], answer);
}

bool ChildWorkers::Receive(int i, std::string& answer, int waitMs) {
  const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  return ReceiveMessage(fds_[size_t(i)], answer, &deadline);
}

int ChildWorkers::ReceiveAny(const std::vector<bool>& asked, std::string& answer, bool& whole) {
  std::vector<pollfd> fds;
  std::vector<int> which;
  for (size_t i = 0; i < fds_.size() && i < asked.size(); ++i) {
    if (!asked[i]) continue;
    fds.push_back({fds_[i], POLLIN, 0});
    which.push_back(int(i));
  }
  if (fds.empty()) return -1;
  for (;;) {
    const int n = ::poll(fds.data(), nfds_t(fds.size()), -1);
    if (n < 0 && errno == EINTR) continue;
    for (size_t k = 0; k < fds.size(); ++k) {
      // An answer, or a helper gone (its end of the socket closed), which the read tells.
      if (n < 0 || fds[k].revents != 0) {
        whole = ReceiveMessage(fds_[size_t(which[k])], answer);
        return which[k];
      }
    }
  }
}

}  // namespace ravelo
