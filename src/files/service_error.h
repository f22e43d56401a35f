// A console or file service that cannot do what it was asked stops the program with this.
#pragma once

#include <stdexcept>
#include <string>

namespace ravelo {

class ConsoleError : public std::runtime_error {
 public:
  // where: the service that failed, e.g. "ReadRecord"; empty for "*Break*".
  ConsoleError(std::string message, std::string where)
      : std::runtime_error(where.empty() ? message : message + " in " + where),
        message_(std::move(message)),
        where_(std::move(where)) {}
  const std::string& Message() const { return message_; }
  const std::string& Where() const { return where_; }

 private:
  std::string message_;
  std::string where_;
};

namespace msg {
inline constexpr const char* kIllegalFunctionCall = "Illegal function call";
inline constexpr const char* kBadFileNumber = "Bad file name or number";
inline constexpr const char* kBadRecordNumber = "Bad record number";
inline constexpr const char* kInputPastEnd = "Input past end of file";
inline constexpr const char* kBadFileMode = "Bad file mode";
inline constexpr const char* kFileNotFound = "File not found";
inline constexpr const char* kDiskFull = "Disk full";
inline constexpr const char* kBreak = "*Break*";
inline constexpr const char* kOutOfMemory = "Out of memory";
}  // namespace msg

}  // namespace ravelo
