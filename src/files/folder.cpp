#include "files/folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include "charset/ascii.h"
#include "files/service_error.h"
#include "files/signal_cleanups.h"

namespace ravelo {

namespace {

constexpr int kOpenTries = 3;  // a file swapped between our look and our open is looked at again
constexpr int kMaxLinks = 40;  // as many links as the kernel follows in one path
// A look at a name that follows no link: the entry itself, a link included.
constexpr int kLook = O_PATH | O_NOFOLLOW | O_CLOEXEC;

// The target of the link that fd (opened with O_PATH | O_NOFOLLOW) is.
std::string ReadLink(int fd, const char* where) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t n = ::readlinkat(fd, "", target.data(), target.size());
    if (n < 0) FailWithErrno(errno, where);
    if (size_t(n) < target.size()) {
      target.resize(size_t(n));
      return target;
    }
    if (target.size() >= PATH_MAX) FailWithErrno(ENAMETOOLONG, where);
    target.resize(target.size() * 2);
  }
}

// The names of a path, in order, without empty ones and ".".
std::vector<std::string> Steps(const std::string& path) {
  std::vector<std::string> steps;
  size_t at = 0;
  while (at <= path.size()) {
    size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    std::string step = path.substr(at, slash - at);
    if (!step.empty() && step != ".") steps.push_back(std::move(step));
    at = slash + 1;
  }
  return steps;
}
constexpr size_t kTempSuffix = 6;

bool LowerEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

int Retry(auto call) {
  int r;
  do {
    r = call();
  } while (r < 0 && errno == EINTR);
  return r;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The hidden name a temporary file for target takes: ".TARGET.xxxxxx".
std::string TempName(const std::string& target) {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[kTempSuffix];
  if (::getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) {
    const auto seed = uint64_t(::getpid()) * 2654435761u ^ uint64_t(::time(nullptr));
    for (size_t i = 0; i < kTempSuffix; ++i) bytes[i] = uint8_t(seed >> (8 * i));
  }
  std::string name = "." + target + ".";
  for (unsigned char b : bytes) name += kChars[b % (sizeof kChars - 1)];
  return name;
}

bool IsTempNameOf(std::string_view entry, const std::string& target) {
  const size_t prefix = target.size() + 2;
  return entry.size() == prefix + kTempSuffix && entry[0] == '.' &&
         LowerEqual(entry.substr(1, target.size()), target) && entry[prefix - 1] == '.';
}

// Gives the unnamed file fd the name entry; 0 or the errno.
int LinkUnnamed(int fd, int dirFd, const std::string& entry) {
  // AT_EMPTY_PATH needs a privilege; the /proc path works for anyone where /proc is mounted.
  if (::linkat(fd, "", dirFd, entry.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno == EEXIST) return EEXIST;
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, proc.c_str(), dirFd, entry.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  return errno;
}

void SyncFolder(int dirFd) {
  const UniqueFd fd(::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) ::fsync(fd.get());
}

// The errors that say the folder may not be written (as opposed to a disk that is full, say).
bool CannotWrite(int err) {
  return err == EACCES || err == EPERM || err == EROFS;
}

// A file for an import into a folder that cannot be written: unnamed in the temporary folder, or,
// where that has no unnamed files, named there only for the moment between its creation and its
// removal. Nothing is ever made in the folder itself, and the file goes with the process.
UniqueFd CreateElsewhere(const char* where) {
  std::vector<std::string> places;
  if (const char* tmp = std::getenv("TMPDIR"); tmp && tmp[0] == '/') places.emplace_back(tmp);
  places.emplace_back("/tmp");
  places.emplace_back("/var/tmp");
  int err = EACCES;
  for (const std::string& place : places) {
    UniqueFd fd(Retry([&] { return ::open(place.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); }));
    if (fd.valid()) return fd;
    std::string name = place + "/.ravelo-import.XXXXXX";
    fd.reset(Retry([&] { return ::mkostemp(name.data(), O_CLOEXEC); }));
    if (fd.valid()) {
      ::unlink(name.c_str());
      return fd;
    }
    err = errno;
  }
  FailWithErrno(err, where);
}

}  // namespace

std::string ErrnoMessage(int err) {
  if (err == ENOSPC || err == EDQUOT) return msg::kDiskFull;
  if (err == ENOENT) return msg::kFileNotFound;
  return std::strerror(err);
}

[[noreturn]] void FailWithErrno(int err, const char* where) {
  throw ConsoleError(ErrnoMessage(err), where);
}

std::string RefusedLinkMessage(const std::string& entry) {
  return "Permission denied: another user's link " + entry;
}

std::string RefusedFileMessage(const std::string& entry) {
  return "Permission denied: another user's file " + entry;
}

int Folder::Fd(const char* where) {
  if (!fd_.valid()) {
    fd_.reset(Retry([&] { return ::open(dir_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); }));
    if (!fd_.valid()) FailWithErrno(errno, where);
  }
  return fd_.get();
}

std::string Folder::Resolve(std::string_view name) {
  const std::string exact(name);
  int dirFd;
  try {
    dirFd = Fd("Resolve");
  } catch (const ConsoleError&) {
    return exact;  // the open that follows reports it
  }
  struct stat st {};
  if (::fstatat(dirFd, exact.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return exact;
  const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return exact;  // a folder we may not list: only the exact name can be found
  DIR* d = ::fdopendir(listFd);
  if (!d) {
    ::close(listFd);
    return exact;
  }
  std::string found = exact;
  while (dirent* e = ::readdir(d)) {
    if (LowerEqual(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

namespace {

// In a folder that others may write, only a link or file of the user or of the folder's owner
// is trusted.
bool Shared(const struct stat& dir) {
  return (dir.st_mode & (S_IWOTH | S_ISVTX)) != 0;
}

bool Trusted(int dirFd, uid_t owner, const char* where) {
  struct stat dir {};
  if (::fstat(dirFd, &dir) != 0) FailWithErrno(errno, where);
  return !Shared(dir) || owner == ::geteuid() || owner == dir.st_uid;
}

}  // namespace

bool Folder::OthersMayWrite(const char* where) {
  struct stat dir {};
  if (::fstat(Fd(where), &dir) != 0) FailWithErrno(errno, where);
  return Shared(dir);
}

bool Folder::MayReplace(const std::string& entry, const char* where) {
  const int dirFd = Fd(where);
  struct stat dir {};
  if (::fstat(dirFd, &dir) != 0) FailWithErrno(errno, where);
  if (::faccessat(dirFd, ".", W_OK | X_OK, AT_EACCESS) != 0) return false;
  struct stat st {};
  if (::fstatat(dirFd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (S_ISDIR(st.st_mode)) return false;
  const uid_t me = ::geteuid();
  return !(dir.st_mode & S_ISVTX) || me == 0 || st.st_uid == me || dir.st_uid == me;
}

bool Folder::HeldByAnother(const std::string& entry, const char* where) {
  const int dirFd = Fd(where);
  if (::faccessat(dirFd, ".", W_OK | X_OK, AT_EACCESS) != 0) return false;
  struct stat st {};
  if (::fstatat(dirFd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return !S_ISDIR(st.st_mode) && !MayReplace(entry, where);
}

// Opens entry with flags, following links by hand, one name at a time and never letting the
// kernel follow one: each link is judged by the owner of the very link that was opened (with
// O_PATH) and read, against the folder that holds it, so that swapping links between two looks
// cannot slip another past the check. The file finally opened must be the one that was looked
// at. -1 when the file is missing and the caller reads (a dangling link to read is as good as
// missing).
UniqueFd Folder::Open(const std::string& entry, int flags, const char* where) {
  const bool writing = (flags & O_ACCMODE) != O_RDONLY;
  UniqueFd held;  // the folder being walked, once a link has led out of ours
  int dirFd = Fd(where);
  std::deque<std::string> rest{entry};
  int links = 0, changes = 0;
  auto changed = [&](const std::string& name) {
    if (++changes > kOpenTries) FailWithErrno(ELOOP, where);
    rest.push_front(name);  // it changed between the look and the open: look again
  };
  while (!rest.empty()) {
    const std::string name = std::move(rest.front());
    rest.pop_front();
    const bool last = rest.empty();
    UniqueFd node(Retry([&] { return ::openat(dirFd, name.c_str(), kLook); }));
    if (node.get() < 0 && errno == ENOENT && last && writing) {
      // Missing: created apart, with O_EXCL, which never follows a link.
      UniqueFd fd(Retry([&] {
        return ::openat(dirFd, name.c_str(), flags | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                        0666);
      }));
      if (fd.valid()) return fd;
      if (errno != EEXIST) FailWithErrno(errno, where);
      changed(name);
      continue;
    }
    if (node.get() < 0 && errno == ENOENT && !writing) return UniqueFd();
    if (node.get() < 0) FailWithErrno(errno, where);
    struct stat look {};
    if (::fstat(node.get(), &look) != 0) FailWithErrno(errno, where);
    if (S_ISLNK(look.st_mode)) {
      if (++links > kMaxLinks) FailWithErrno(ELOOP, where);
      if (!Trusted(dirFd, look.st_uid, where)) {
        throw ConsoleError(RefusedLinkMessage(entry), where);
      }
      const std::string target = ReadLink(node.get(), where);
      if (target.empty()) FailWithErrno(ENOENT, where);
      const std::vector<std::string> steps = Steps(target);
      rest.insert(rest.begin(), steps.begin(), steps.end());
      if (target[0] == '/') {
        held = UniqueFd(Retry([] { return ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC); }));
        if (held.get() < 0) FailWithErrno(errno, where);
        dirFd = held.get();
      }
      if (rest.empty()) FailWithErrno(EISDIR, where);  // a link to "/"
      continue;
    }
    if (!last) {
      if (!S_ISDIR(look.st_mode)) FailWithErrno(ENOTDIR, where);
      held = std::move(node);
      dirFd = held.get();
      continue;
    }
    if (S_ISDIR(look.st_mode)) FailWithErrno(EISDIR, where);
    // The kernel's protected_regular rule, kept even where it is off: another user's file in a
    // folder that others may write is not written into.
    if (writing && S_ISREG(look.st_mode) && !Trusted(dirFd, look.st_uid, where)) {
      throw ConsoleError(RefusedFileMessage(entry), where);
    }
    // Non-blocking, so that a FIFO without a reader fails at once instead of freezing the program.
    UniqueFd fd(Retry([&] {
      return ::openat(dirFd, name.c_str(),
                      (flags & ~O_CREAT) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }));
    if (!fd.valid() && (errno == ELOOP || errno == ENOENT)) {
      changed(name);
      continue;
    }
    if (!fd.valid()) FailWithErrno(errno, where);
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0 || !SameFile(opened, look)) {
      changed(name);
      continue;
    }
    if (writing && !Trusted(dirFd, opened.st_uid, where)) {
      throw ConsoleError(RefusedFileMessage(entry), where);
    }
    return fd;
  }
  FailWithErrno(EISDIR, where);  // the path ended in a folder ("..")
}

UniqueFd Folder::OpenToRead(const std::string& entry, const char* where) {
  return Open(entry, O_RDONLY, where);
}

UniqueFd Folder::OpenToAppend(const std::string& entry, const char* where) {
  return Open(entry, O_WRONLY | O_CREAT | O_APPEND, where);
}

TempFile Folder::CreateTemp(const std::string& target, const char* where) {
  const int dirFd = Fd(where);
  TempFile t;
  auto elsewhere = [&] {
    t.fd = CreateElsewhere(where);
    t.elsewhere = true;
    return std::move(t);
  };
  if (!namedOnly_) {
    t.fd.reset(Retry([&] { return ::openat(dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666); }));
    if (t.fd.valid()) {
      // Locked like a named one: for the moment between its first name and its final one.
      ::flock(t.fd.get(), LOCK_EX | LOCK_NB);
      return t;
    }
    if (CannotWrite(errno)) return elsewhere();
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) FailWithErrno(errno, where);
  }
  for (;;) {
    const std::string name = TempName(target);
    t.fd.reset(Retry([&] {
      return ::openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0666);
    }));
    if (!t.fd.valid() && errno == EEXIST) continue;
    if (!t.fd.valid() && CannotWrite(errno)) return elsewhere();
    if (!t.fd.valid()) FailWithErrno(errno, where);
    Name(t, name);
    // A start that cleans up leftovers could have taken the file between its creation and the
    // lock: keep it only when it is locked and still has its name.
    struct stat mine {
    }, named{};
    if (::flock(t.fd.get(), LOCK_EX | LOCK_NB) == 0 && ::fstat(t.fd.get(), &mine) == 0 &&
        ::fstatat(dirFd, t.name().c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(mine, named)) {
      return t;
    }
    t.ForgetName();  // no longer ours to remove
    t.fd.reset();
  }
}

bool Folder::Commit(TempFile& temp, int fd, const std::string& target, const char* where) {
  if (temp.elsewhere) return false;
  const int dirFd = Fd(where);
  try {
    std::string from = temp.name();
    if (from.empty()) {
      int err = LinkUnnamed(fd, dirFd, target);
      if (err == 0) {
        SyncFolder(dirFd);
        if (afterNaming_) afterNaming_();
        return true;
      }
      // The folder turned read-only during the import: the unnamed file is browsed as it is.
      if (CannotWrite(err)) return false;
      if (err != EEXIST) FailWithErrno(err, where);
      // Something holds the name already: name the file, then rename it over that.
      std::string name;
      do {
        name = TempName(target);
        err = LinkUnnamed(fd, dirFd, name);
      } while (err == EEXIST);
      if (CannotWrite(err)) return false;
      if (err != 0) FailWithErrno(err, where);
      Name(temp, name);
      from = temp.name();
    }
    if (::renameat(dirFd, from.c_str(), dirFd, target.c_str()) != 0) {
      // Read-only since the file got its hidden name: it is browsed as it is, and the name,
      // which cannot go now, is a leftover that a later start removes.
      if (CannotWrite(errno)) return false;
      FailWithErrno(errno, where);
    }
    temp.ForgetName();
  } catch (...) {
    temp.RemoveName();
    throw;
  }
  SyncFolder(dirFd);
  if (afterNaming_) afterNaming_();
  return true;
}

void Folder::Name(TempFile& temp, std::string name) {
  std::string path = PathOf(name).native();
  temp.SetName(std::move(name), std::move(path));
}

TempFile& TempFile::operator=(TempFile&& o) noexcept {
  if (this != &o) {
    RemoveName();
    fd = std::move(o.fd);
    elsewhere = o.elsewhere;
    name_ = std::move(o.name_);
    path_ = std::move(o.path_);
    removalSlot_ = std::exchange(o.removalSlot_, -1);
    o.name_.clear();
    o.path_.clear();
  }
  return *this;
}

void TempFile::SetName(std::string name, std::string path) {
  name_ = std::move(name);
  path_ = std::move(path);
  removalSlot_ = AddSignalRemoval(path_);
}

void TempFile::ForgetName() {
  RemoveSignalCleanup(removalSlot_);
  removalSlot_ = -1;
  name_.clear();
  path_.clear();
}

void TempFile::RemoveName() {
  if (!path_.empty()) ::unlink(path_.c_str());
  ForgetName();
}

void Folder::RemoveIfStill(const std::string& entry, int fd) {
  int dirFd;
  try {
    dirFd = Fd("RemoveIfStill");
  } catch (const ConsoleError&) {
    return;
  }
  struct stat named {
  }, opened{};
  if (::fstatat(dirFd, entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      ::fstat(fd, &opened) != 0)
    return;
  if (S_ISREG(named.st_mode) && named.st_uid == ::geteuid() && SameFile(named, opened))
    ::unlinkat(dirFd, entry.c_str(), 0);
}

void Folder::RemoveLeftovers(const std::vector<std::string>& targets) {
  int dirFd;
  try {
    dirFd = Fd("RemoveLeftovers");
  } catch (const ConsoleError&) {
    return;  // the opening that follows reports it
  }
  const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  DIR* d = ::fdopendir(listFd);
  if (!d) {
    ::close(listFd);
    return;
  }
  while (dirent* e = ::readdir(d)) {
    if (std::none_of(targets.begin(), targets.end(),
                     [&](const std::string& t) { return IsTempNameOf(e->d_name, t); }))
      continue;
    // Only the user's own regular files, and only when no live import holds the lock.
    struct stat named {
    }, opened{};
    if (::fstatat(dirFd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(named.st_mode) || named.st_uid != ::geteuid()) continue;
    const UniqueFd fd(::openat(dirFd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) continue;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && ::fstat(fd.get(), &opened) == 0 &&
        SameFile(named, opened)) {
      ::unlinkat(dirFd, e->d_name, 0);
    }
  }
  ::closedir(d);
}

}  // namespace ravelo
