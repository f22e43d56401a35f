// The folder that holds the program's files, and every way the program opens a file in it.
//
// Names are matched without regard to case. Nothing here can be turned against the user: in a
// folder that others may write (world-writable or sticky), a link is followed only when it belongs
// to the user or to the folder's owner, every link of a chain in its own folder (the kernel's
// protected_symlinks rule, kept even where the kernel does not enforce it), and an existing file
// is written only on the same terms (its protected_regular rule); no open can block; new files get
// 0666 less the umask and no mode is ever copied; a file being built has no name, or a locked one,
// until it is complete.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/unique_fd.h"

namespace ravelo {

// A file being built: unnamed (O_TMPFILE), or, where the file system lacks those, under a hidden
// name held locked until it is committed or discarded. In a folder that cannot be written it is
// made elsewhere, unnamed, and never gets a name: it goes when it is closed. Whoever takes fd
// (the file table does) keeps it open; the name, while there is one, goes with this object.
class TempFile {
 public:
  TempFile() = default;
  TempFile(TempFile&& o) noexcept { *this = std::move(o); }
  TempFile& operator=(TempFile&& o) noexcept;
  ~TempFile() { RemoveName(); }

  UniqueFd fd;
  bool elsewhere = false;
  const std::string& name() const { return name_; }  // empty while unnamed

 private:
  friend class Folder;
  void SetName(std::string name, std::string path);
  void ForgetName();  // it now belongs to the file it became, or to no one
  void RemoveName();  // unlinks it

  std::string name_;
  std::string path_;
  int removalSlot_ = -1;  // while named: the signal cleanup that unlinks it
};

// The folder that a name given for one means: the current folder when the name is empty.
inline std::filesystem::path FolderPath(const std::filesystem::path& dir) {
  return dir.empty() ? std::filesystem::path(".") : dir;
}

class Folder {
 public:
  explicit Folder(const std::filesystem::path& dir) : dir_(FolderPath(dir)) {}
  ~Folder() = default;
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  // The entry that name means: an exact match, else one whose name differs only in the case of
  // its letters, else name as given (a new file).
  std::string Resolve(std::string_view name);
  std::filesystem::path PathOf(const std::string& entry) const { return dir_ / entry; }

  // Opens entry for reading; none held when it does not exist. Throws ConsoleError (where)
  // otherwise.
  UniqueFd OpenToRead(const std::string& entry, const char* where);
  // Opens entry for appending, creating it when missing.
  UniqueFd OpenToAppend(const std::string& entry, const char* where);

  // An empty file in this folder that will take the name target when committed; where the folder
  // cannot be written, one elsewhere that never will.
  TempFile CreateTemp(const std::string& target, const char* where);
  // Gives the complete file fd (made as temp) the name target, replacing what had it (a link is
  // replaced, never written through). False when the folder cannot be written (the file was made
  // elsewhere, or the folder became read-only since): the file stays without a name. On any other
  // failure temp's name is removed and the error thrown. fd stays open either way.
  bool Commit(TempFile& temp, int fd, const std::string& target, const char* where);
  // Removes the user's named temporary files for the targets that no live import holds, in one
  // look through the folder.
  void RemoveLeftovers(const std::vector<std::string>& targets);
  // Removes entry when it still names the open file fd and that file is the user's own, so that
  // the next start makes a damaged file again; the file stays readable through fd. Nothing is
  // said when the folder refuses.
  void RemoveIfStill(const std::string& entry, int fd);

  // Whether others than its owner may write the folder (world-writable or sticky), where a file
  // may have been put by anyone.
  bool OthersMayWrite(const char* where);
  // Whether a commit could put a file in entry's place: the folder may be written by us, and
  // entry is missing or a file or link that we may replace (in a sticky folder, only our own or
  // the folder owner's). Asked before a long build whose only use is to take that name.
  bool MayReplace(const std::string& entry, const char* where);
  // Whether entry is there and is another user's, in a folder that we may write but whose sticky
  // bit keeps us from replacing it: a name no import of ours can take.
  bool HeldByAnother(const std::string& entry, const char* where);

  // Tests: behave as on a file system without unnamed files.
  void UseNamedTempFiles(bool on) { namedOnly_ = on; }
  // Tests: runs between a commit's naming of the file and its return, where another program could
  // swap the name.
  void AfterNamingForTests(std::function<void()> f) { afterNaming_ = std::move(f); }

 private:
  int Fd(const char* where);
  void Name(TempFile& temp, std::string name);
  UniqueFd Open(const std::string& entry, int flags, const char* where);

  std::filesystem::path dir_;
  UniqueFd fd_;
  bool namedOnly_ = false;
  std::function<void()> afterNaming_;
};

// The messages of a link, and of a file to write, that are refused.
std::string RefusedLinkMessage(const std::string& entry);
std::string RefusedFileMessage(const std::string& entry);

// The service's message for an error of the operating system.
std::string ErrnoMessage(int err);
// Stops with the service's message for an error of the operating system.
[[noreturn]] void FailWithErrno(int err, const char* where);

}  // namespace ravelo
