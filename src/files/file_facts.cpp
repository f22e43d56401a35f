/*
 * Answers questions about a folder and a file in it from metadata alone, reporting trouble as text
 * or nullopt.
 */
#include "files/file_facts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/folder.h"

namespace ravelo {

std::string FolderProblem(const std::filesystem::path& dir) {
  const std::filesystem::path folder = FolderPath(dir);
  const char* p = folder.c_str();
  struct stat st {};
  if (::stat(p, &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return "no such folder";
    return std::strerror(errno);
  }
  if (!S_ISDIR(st.st_mode)) return "not a folder";
  // Search permission is enough: Folder opens the directory with O_PATH, and Resolve falls back to
  // the exact name when listing is refused.
  if (::access(p, X_OK) != 0) return std::strerror(errno);
  return {};
}

std::optional<FileFacts> LookUpFile(const std::filesystem::path& dir, std::string_view name) {
  // Names are matched as the file table matches them; only the folder itself is opened.
  Folder folder(dir);
  const std::filesystem::path path = folder.PathOf(folder.Resolve(name));
  struct stat st {};
  // stat follows links, so a link yields its target's facts and a dangling one counts as missing.
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  FileFacts facts;
  facts.regular = S_ISREG(st.st_mode);
  facts.size = int64_t(st.st_size);
  facts.modifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return facts;
}

}  // namespace ravelo
