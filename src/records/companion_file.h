// What the files kept beside the record file (the text as written, the search keys) share: an
// index of 64-bit offsets, then a trailer that names the record file it was made with and is
// sealed by a check, so that a file cut short, written over or made for another record file is
// never used.
//
// The trailer (numbers little-endian): 8 bytes of magic, the file's own words, the record file's
// device, inode, size and modification time in ns, then the check of every byte before it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_stamp.h"

namespace ravelo {

class Console;

inline constexpr size_t kCompanionMagicSize = 8;

// The size of a trailer that holds words of the file's own.
constexpr size_t CompanionTrailerSize(size_t words) {
  return kCompanionMagicSize + 8 * (words + 5);
}

void PutWord(std::string& out, uint64_t v);
uint64_t GetWord(const char* p);

// The check that seals a trailer.
uint64_t CompanionCheck(std::string_view bytes);

// The index and the trailer that end a companion file, bound to the record file of stamp records.
std::string CompanionTail(const std::vector<uint64_t>& index, std::string_view magic,
                          const std::vector<uint64_t>& words, const FileStamp& records);

struct CompanionTrailer {
  enum class State { kNone, kStale, kSealed } state = State::kNone;
  std::vector<uint64_t> words;  // the file's own words, when sealed
  int64_t size = 0;             // the file's length
  FileStamp records{};          // the record file it names, which is the one open as file 1
};

// Opens the companion file `name` as file number (unless an import left the one it built open
// there, which is read instead of its name) and reads its trailer. The file stays open only when
// the trailer is sealed and names the record file open as file 1: kNone when there is no such
// file, kStale when it cannot be opened (a link the folder's rules refuse), when its trailer is
// not whole, not sealed, or names another record file, and in a folder that others may write
// when another user than the record file's owner owns it.
CompanionTrailer OpenCompanion(Console& con, int number, const char* name, std::string_view magic,
                               size_t words);

}  // namespace ravelo
