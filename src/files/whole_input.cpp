/*
 * Drains a file or standard input into one string, block by block, until a read returns 0.
 */
#include "files/whole_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ravelo {

bool ReadWholeInput(const std::string& path, std::string& text, std::string& error) {
  const bool standard = path.empty() || path == "-";
  const int fd = standard ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  // Emptied after the open, so a failed open leaves the caller's old text and a failed read leaves
  // the blocks got before it.
  text.clear();
  char block[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n > 0) {
      text.append(block, size_t(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      error = std::strerror(errno);
      ok = false;
      break;
    }
  }
  // Standard input was not opened here, so it stays open.
  if (!standard) ::close(fd);
  return ok;
}

}  // namespace ravelo
