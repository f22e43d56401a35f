// What the start may learn of a folder and its files without opening or creating anything.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ravelo {

struct FileFacts {
  bool regular = false;
  int64_t size = 0;
  int64_t modifiedNs = 0;  // nanoseconds since the epoch
};

// Empty when dir is a folder that files can be opened in, else why not, for a message.
std::string FolderProblem(const std::filesystem::path& dir);

// The file that name means in dir, found as the file table finds it (case aside); nullopt when
// there is none.
std::optional<FileFacts> LookUpFile(const std::filesystem::path& dir, std::string_view name);

}  // namespace ravelo
