#include "files/locked_append.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/folder.h"
#include "files/service_error.h"
#include "files/steady_now.h"

namespace ravelo {

namespace {

// How long an append waits for another instance's append to the same file.
constexpr double kLockWaitSeconds = 10;
constexpr useconds_t kLockPollMicros = 10000;

// Where an append's bytes went: [start, end) of the file, one run unless split.
struct Appended {
  int64_t start = -1;
  int64_t end = -1;
  bool split = false;  // another writer's bytes came between two of our writes
};

// Takes the exclusive lock that two instances appending to one file hold in turn: 0 or the errno.
// The wait is bounded, so that someone holding the lock for ever cannot freeze the program.
int LockForAppend(int fd) {
  const double until = SteadyNow() + kLockWaitSeconds;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return 0;  // a file system without locks: append as before
    if (SteadyNow() >= until) return EWOULDBLOCK;
    ::usleep(kLockPollMicros);
  }
}

// Appends data, in one write unless the file takes less: 0 or the errno.
int AppendAll(int fd, std::string_view data, Appended& ours) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    // With O_APPEND the offset ends up right after the bytes just written.
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at < 0) {
      ours.split = true;  // not a file with places: nothing will be taken back
    } else {
      const int64_t from = int64_t(at) - n;
      if (ours.start < 0)
        ours.start = from;
      else if (from != ours.end)
        ours.split = true;
      ours.end = at;
    }
    data.remove_prefix(size_t(n));
  }
  return 0;
}

// Takes our bytes back out of a regular file after a failed append, but only while they are the
// last ones in it: bytes that another writer appended after them are never removed. Empty when
// the file is as it was, else a note for the message.
std::string TakeBack(int fd, const Appended& ours, const std::string& entry) {
  if (ours.start < 0 || ours.end <= ours.start) return {};
  const std::string kept = " (" + std::to_string(ours.end - ours.start) +
                           " bytes of the entry stay at the end of " + entry;
  struct stat st {};
  if (ours.split || ::fstat(fd, &st) != 0 || int64_t(st.st_size) != ours.end)
    return kept + ": another program appended after them)";
  if (::ftruncate(fd, off_t(ours.start)) != 0) return kept + ": " + std::strerror(errno) + ")";
  return {};
}

}  // namespace

int SyncError(int fd) {
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP) return errno;
  return 0;
}

void CloseAppend(UniqueFd fd, std::string& out, const std::string& entry, const char* where) {
  struct stat st {};
  const bool regular = ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode);
  Appended ours;
  int err = 0;
  if (!out.empty()) {
    if (regular) err = LockForAppend(fd.get());
    if (err == 0) err = AppendAll(fd.get(), out, ours);
    if (err == 0) err = SyncError(fd.get());
  }
  out.clear();
  const std::string note = err != 0 && regular ? TakeBack(fd.get(), ours, entry) : std::string();
  if (const int closed = fd.Close(); err == 0) err = closed;
  if (err != 0) throw ConsoleError(ErrnoMessage(err) + note, where);
}

}  // namespace ravelo
