// The facts that tell one version of a file from another.
#pragma once

#include <cstdint>

namespace ravelo {

// What names one version of a file: a file replaced, or rewritten where it lies, has other facts.
struct FileStamp {
  uint64_t device = 0, inode = 0;
  int64_t size = 0;
  int64_t modified = 0;  // ns
  bool operator==(const FileStamp&) const = default;
};

}  // namespace ravelo
