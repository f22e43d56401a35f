#include "terminal/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "files/signal_cleanups.h"

namespace ravelo {

namespace {

// The most rows of up to 80 three-byte glyphs and a line end each.
constexpr size_t kTextCap = kMaxRows * (kCols * 3 + 1);

// Plain static memory only: a handler may read it at any moment.
struct SignalSafe {
  termios savedTermios{};
  volatile sig_atomic_t haveTermios = 0;
  volatile sig_atomic_t active = 0;  // the terminal is in our hands
  char reset[512] = {};
  volatile sig_atomic_t resetLen = 0;
  // The last presented screen's text, double-buffered so that a handler never reads a half-built
  // one.
  char text[2][kTextCap] = {};
  volatile sig_atomic_t textLen[2] = {0, 0};
  volatile sig_atomic_t textIndex = 0;
  // Signals that the key poll must act on wake it through this pipe.
  int wakeRead = -1, wakeWrite = -1;
  volatile sig_atomic_t resized = 0, stopAsked = 0, continued = 0;
  volatile sig_atomic_t woken = 0;  // the pipe may hold bytes
  volatile sig_atomic_t stopIgnored = 0;
};
SignalSafe g_safe;

constexpr int kStopSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                SIGBUS,  SIGFPE, SIGILL, SIGABRT};

// How long a signal's restore may wait for a terminal that does not take its output.
constexpr int64_t kRestoreWaitNs = 1'000'000'000;

int64_t MonotonicNs() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Writes what the terminal takes before the deadline, never blocking on it: a terminal whose
// reader has stopped must not keep a signal from ending the program. The descriptor is shared
// with the shell, so its blocking mode is put back afterwards. Async-signal-safe.
void WriteUntil(int fd, const char* p, size_t n, int64_t deadline) {
  const int flags = ::fcntl(fd, F_GETFL);
  const bool setNonBlocking = flags >= 0 && (flags & O_NONBLOCK) == 0;
  if (setNonBlocking) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w > 0) {
      p += w;
      n -= size_t(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) break;
    const int64_t left = deadline - MonotonicNs();
    if (left <= 0) break;
    pollfd out{fd, POLLOUT, 0};
    ::poll(&out, 1, int(left / 1'000'000) + 1);
  }
  if (setNonBlocking) ::fcntl(fd, F_SETFL, flags);
}

// The terminal's cleanup: gives it back as the program found it, the last screen's text on it.
void RestoreOnSignal() {
  if (!g_safe.active) return;
  const int savedErrno = errno;
  // Killed as a background job, tcsetattr would raise SIGTTOU and stop us before we restore.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGTTOU, &ignore, nullptr);
  // The modes first: they need no room in the terminal's output.
  if (g_safe.haveTermios) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_safe.savedTermios);
  const int64_t deadline = MonotonicNs() + kRestoreWaitNs;
  WriteUntil(STDOUT_FILENO, g_safe.reset, size_t(g_safe.resetLen), deadline);
  const int i = g_safe.textIndex;
  WriteUntil(STDOUT_FILENO, g_safe.text[i], size_t(g_safe.textLen[i]), deadline);
  errno = savedErrno;
}

extern "C" void OnStopSignal(int sig) {
  RunSignalCleanups();
  // SA_RESETHAND has put the default action back: raising again ends the program by this signal.
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);
}

extern "C" void OnWakeSignal(int sig) {
  const int savedErrno = errno;
  if (sig == SIGWINCH) g_safe.resized = 1;
  if (sig == SIGTSTP) g_safe.stopAsked = 1;
  if (sig == SIGCONT) g_safe.continued = 1;
  g_safe.woken = 1;
  if (g_safe.wakeWrite >= 0) {
    const char b = 0;
    [[maybe_unused]] const ssize_t w = ::write(g_safe.wakeWrite, &b, 1);  // full: awake already
  }
  errno = savedErrno;
}

}  // namespace

void InstallSignalHandlers() {
  // A crash from a stack overflow needs a stack of its own to restore the terminal on.
  static char altStack[64 * 1024];
  stack_t st{};
  st.ss_sp = altStack;
  st.ss_size = sizeof altStack;
  ::sigaltstack(&st, nullptr);

  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  for (int s : kStopSignals) sigaddset(&sa.sa_mask, s);
  sa.sa_flags = SA_RESETHAND | SA_ONSTACK;
  for (int s : kStopSignals) ::sigaction(s, &sa, nullptr);
  static const int restoreSlot = AddSignalCleanup(RestoreOnSignal);  // once, however often called
  (void)restoreSlot;
  ::signal(SIGPIPE, SIG_IGN);

  // A resize, Ctrl-Z sent as a signal and the return from a stop wake the key poll. Installed
  // before ncurses starts, so that it leaves these signals to us.
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    g_safe.wakeRead = fds[0];
    g_safe.wakeWrite = fds[1];
  }
  struct sigaction wake {};
  wake.sa_handler = OnWakeSignal;
  sigemptyset(&wake.sa_mask);
  wake.sa_flags = SA_RESTART;  // file reads and writes go on undisturbed
  ::sigaction(SIGWINCH, &wake, nullptr);
  ::sigaction(SIGCONT, &wake, nullptr);
  struct sigaction before {};
  ::sigaction(SIGTSTP, nullptr, &before);
  if (before.sa_handler == SIG_IGN)
    g_safe.stopIgnored = 1;
  else
    ::sigaction(SIGTSTP, &wake, nullptr);
  // Under a file-size limit a write past it fails with EFBIG, which stops the program with the
  // service's message like any other refusal, instead of killing it with the terminal left raw
  // and a half-written temporary record file behind.
  ::signal(SIGXFSZ, SIG_IGN);
}

void SaveTerminalModes() {
  if (::tcgetattr(STDIN_FILENO, &g_safe.savedTermios) == 0) g_safe.haveTermios = 1;
}

void PutBackTerminalModes() {
  if (g_safe.haveTermios) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_safe.savedTermios);
}

void SetTerminalOurs(bool ours) {
  g_safe.active = ours ? 1 : 0;
}

void KeepLeavingBytes(std::string_view bytes) {
  const size_t n = std::min(bytes.size(), sizeof g_safe.reset);
  g_safe.resetLen = 0;
  std::memcpy(g_safe.reset, bytes.data(), n);
  g_safe.resetLen = sig_atomic_t(n);
}

void KeepScreenText(std::span<const std::string> rows) {
  int lastRow = 0;
  for (int r = 0; r < int(rows.size()); ++r)
    if (!rows[size_t(r)].empty()) lastRow = r + 1;
  const int next = 1 - g_safe.textIndex;
  size_t n = 0;
  for (int r = 0; r < lastRow; ++r) {
    const std::string& text = rows[size_t(r)];
    const size_t take = std::min(text.size(), kTextCap - n);
    std::memcpy(g_safe.text[next] + n, text.data(), take);
    n += take;
    if (n < kTextCap) g_safe.text[next][n++] = '\n';
  }
  g_safe.textLen[next] = sig_atomic_t(n);
  g_safe.textIndex = next;
}

void WriteKeptText() {
  const int i = g_safe.textIndex;
  WriteAll(STDOUT_FILENO, g_safe.text[i], size_t(g_safe.textLen[i]));
}

void WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= size_t(w);
  }
}

int WakeFd() {
  return g_safe.wakeRead;
}

Wakes TakeWakes() {
  if (!g_safe.woken) return {};
  g_safe.woken = 0;
  char drain[64];
  while (g_safe.wakeRead >= 0 && ::read(g_safe.wakeRead, drain, sizeof drain) > 0) {
  }
  Wakes w;
  w.stopAsked = g_safe.stopAsked != 0;
  w.resized = g_safe.resized != 0;
  w.continued = g_safe.continued != 0;
  g_safe.stopAsked = 0;
  g_safe.resized = 0;
  g_safe.continued = 0;
  return w;
}

bool StopIgnored() {
  return g_safe.stopIgnored != 0;
}

void StopAsJob() {
  struct sigaction dfl {
  }, ours{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(SIGTSTP, &dfl, &ours);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::kill(0, SIGTSTP);
  ::sigaction(SIGTSTP, &ours, nullptr);
  g_safe.stopAsked = 0;
  g_safe.continued = 0;
  g_safe.resized = 0;
}

}  // namespace ravelo
