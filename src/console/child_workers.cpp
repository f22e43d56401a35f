#include "console/child_workers.h"

#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>

namespace ravelo {

namespace {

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

bool ReceiveAll(int fd, char* p, size_t n) {
  while (n > 0) {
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

bool ReceiveMessage(int fd, std::string& m) {
  uint64_t n = 0;
  if (!ReceiveAll(fd, reinterpret_cast<char*>(&n), sizeof n)) return false;
  m.resize(size_t(n));
  return ReceiveAll(fd, m.data(), m.size());
}

[[noreturn]] void Serve(int fd, const ChildWorkers::Job& job) {
  // The keys at the terminal are for the program itself: a helper leaves them to it, and ends
  // when it ends.
  for (int s : {SIGINT, SIGQUIT, SIGTSTP, SIGHUP, SIGWINCH, SIGCONT}) ::signal(s, SIG_IGN);
  ::signal(SIGTERM, SIG_DFL);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  std::string request, answer;
  while (ReceiveMessage(fd, request)) {
    answer.clear();
    job(request, answer);
    if (!SendMessage(fd, answer)) break;
  }
  // Never the program's own ending: the terminal and the files are the parent's.
  ::_exit(0);
}

}  // namespace

ChildWorkers::ChildWorkers(int count, Job job) {
  for (int i = 0; i < count; ++i) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) break;
    const pid_t pid = ::fork();
    if (pid < 0) {
      ::close(pair[0]);
      ::close(pair[1]);
      break;
    }
    if (pid == 0) {
      ::close(pair[0]);
      for (int fd : fds_) ::close(fd);
      Serve(pair[1], job);
    }
    ::close(pair[1]);
    fds_.push_back(pair[0]);
    pids_.push_back(pid);
  }
}

ChildWorkers::~ChildWorkers() {
  for (int fd : fds_) ::close(fd);
  for (int pid : pids_) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
}

bool ChildWorkers::Send(int i, std::string_view request) {
  return SendMessage(fds_[size_t(i)], request);
}

bool ChildWorkers::Receive(int i, std::string& answer) {
  return ReceiveMessage(fds_[size_t(i)], answer);
}

}  // namespace ravelo
