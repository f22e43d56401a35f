// The directory's lines as they are written, kept beside the record file for a UTF-8 text: the
// record file holds each line in code page 437, romanized where it has no such letters, and this
// file holds the line itself, cut at 80 user-perceived characters.
//
// Layout of "RAVELO-D.UTF" (numbers little-endian):
//   blocks of up to 256 lines: 256 uint32 ends of the lines' bytes, counted from the end of the
//     ends, then the lines' UTF-8 bytes; a line of ASCII alone is left empty, as the record holds
//     it byte for byte;
//   the index: one uint64 file offset per block;
//   the trailer, 72 bytes: "RAVELOW1", flags (1: the text was UTF-8), the line count, the index's
//     offset, then the record file it was made with (device, inode, size, modification time in
//     ns), then a check of the 64 bytes before it.
// A trailer that is not whole, or names another record file, makes the file count as stale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_stamp.h"
#include "ui/layout.h"

namespace ravelo {

class Console;

inline constexpr const char* kWrittenFileName = "RAVELO-D.UTF";

inline constexpr size_t kWrittenBlockLines = 256;
inline constexpr size_t kWrittenTrailerSize = 72;
// The most bytes a line as written may hold: 80 characters of a base and a few marks each. A
// longer one is not this program's.
inline constexpr size_t kWrittenLineMax = 1 << 16;

// Builds the file, line after line, as a record file being built (file kWrittenBuildFile). Its
// memory is one block and the index, a few bytes a block.
class WrittenTextWriter {
 public:
  WrittenTextWriter(Console& con, bool utf8) : con_(con), utf8_(utf8) {}
  // The next record's line as written; empty when the record holds it as it is.
  void Add(std::string_view utf8Line);
  // Writes the rest, bound to the record file whose stamp is given.
  void Finish(const FileStamp& records);

 private:
  void WriteBlock();

  Console& con_;
  bool utf8_;
  uint64_t lines_ = 0;
  uint64_t offset_ = 0;
  std::vector<uint32_t> ends_;
  std::string bytes_;
  std::vector<uint64_t> index_;
};

// What a file as written found beside the record file is.
enum class WrittenState {
  kNone,    // none, or made from a code page 437 text: the records are the lines
  kUsable,  // made with the record file open as file 1
  kStale,   // another record file's, cut short, or not this program's
};

// The line of record n as written, from the file opened with Open.
class WrittenText {
 public:
  explicit WrittenText(Console& con) : con_(con) {}
  // Opens the file as kWrittenFile when it is usable for the record file open as file 1.
  WrittenState Open();
  bool Usable() const { return usable_; }
  // The line of record n in UTF-8, cut at 80 characters; false (out left empty) when the record
  // holds the line as it is, or there is no text as written.
  bool Line(int64_t n, std::string& out);

 private:
  bool LoadBlock(uint64_t block);

  Console& con_;
  bool usable_ = false;
  uint64_t lines_ = 0;
  uint64_t indexAt_ = 0;
  uint64_t blocks_ = 0;
  // The block last read: its number, where its bytes start, and its lines' ends.
  uint64_t block_ = UINT64_MAX;
  uint64_t dataAt_ = 0;
  std::vector<uint32_t> ends_;
};

}  // namespace ravelo
