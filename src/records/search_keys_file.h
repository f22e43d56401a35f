// The search keys of every record (charset/search_keys.h), made once by the import and kept
// beside the record file, so that no search folds or romanizes a line: a search reads the keys
// as one stream of bytes and looks for the folded search text in them.
//
// Layout of "RAVELO-D.KEY" (numbers little-endian):
//   the keys of each record in turn, each record's ended by a line feed, which no key holds;
//   the index: one uint64 offset of the keys of records 1, 257, 513 ...;
//   the trailer, 64 bytes: "RAVELOK2", the line count, the index's offset, the record file it was
//     made with (device, inode, size, modification time in ns), then a check of the 56 bytes
//     before it.
// A trailer that is not whole, or names another record file, makes the file count as stale, and
// the searches then compare the records themselves, as for a file made before the keys were.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/file_stamp.h"
#include "records/search_index.h"
#include "ui/layout.h"

namespace ravelo {

class Console;

inline constexpr const char* kKeysFileName = "RAVELO-D.KEY";
inline constexpr size_t kKeysBlockLines = 256;
inline constexpr size_t kKeysTrailerSize = 64;

// The keys of one line of the text: of a UTF-8 line as written, or of a code page 437 record.
void AppendLineKeys(std::string_view utf8Line, std::string& out);
void AppendRecordKeys(std::string_view cp437Record, std::string& out);

// Builds the file, record after record, as a file being built (kKeysBuildFile).
class SearchKeysWriter {
 public:
  explicit SearchKeysWriter(Console& con) : con_(con) {}
  // The next record's keys, as AppendLineKeys or AppendRecordKeys made them.
  void Add(std::string_view keys);
  // Writes the rest, bound to the record file whose stamp is given.
  void Finish(const FileStamp& records);

 private:
  void Flush();

  Console& con_;
  uint64_t lines_ = 0, offset_ = 0;
  std::string pending_;
  std::vector<uint64_t> index_;
};

enum class KeysState { kNone, kUsable, kStale };

// The keys beside the record file open as file 1, read a piece at a time.
class SearchKeys {
 public:
  explicit SearchKeys(Console& con);
  ~SearchKeys();
  SearchKeys(const SearchKeys&) = delete;
  SearchKeys& operator=(const SearchKeys&) = delete;

  // Opens the index beside the keys too, where there is a usable one.
  KeysState Open();
  bool Usable() const { return usable_; }
  bool Indexed() const { return index_.Usable(); }
  int64_t Lines() const { return int64_t(lines_); }
  // Where the keys end and their index begins.
  uint64_t IndexAt() const { return indexAt_; }

  // The first record from `from` on, before `limit`, whose keys hold folded (in the first key
  // only when asWritten); limit when none does. An empty text is in every record. Where the index
  // can answer for the text, only the records it lets through are read.
  int64_t NextHolding(int64_t from, int64_t limit, std::string_view folded, bool asWritten);
  // Called before each piece of the keys is read, while set: a search that may be stopped throws
  // from it, and the keys stay usable. None is set by default, and then nothing is asked.
  void Watch(std::function<void()> look) { look_ = std::move(look); }
  // The keys of record n (without the line feed); false when the file does not hold them whole.
  // Record after record, as a scan of entries asks for them, each costs no more than its bytes.
  bool Keys(int64_t n, std::string& out);
  // The index's answer for folded (SearchIndex::Candidates); nullopt without a usable index.
  std::optional<CandidateRecords> Candidates(std::string_view folded) {
    return index_.Usable() ? index_.Candidates(folded) : std::nullopt;
  }
  // The same a segment of the index at a time (SearchIndex::Ask); answers nothing without one.
  SearchIndex::Query AskIndex(std::string_view folded) { return index_.Ask(folded); }

 private:
  // Where the keys of record n start, or UINT64_MAX when the file is damaged there: walked on from
  // the last place known when n lies a little after it, else from n's block in the index. The
  // place found is kept as the last known.
  uint64_t Offset(int64_t n);
  // The bytes from `at` to the end of the piece held, read afresh when `at` lies outside it (or
  // always, when fresh); empty past the keys.
  std::string_view Held(uint64_t at, bool fresh = false);
  size_t Read(uint64_t at, char* out, size_t size);
  // NextHolding over every record from `from` to `limit`; with bounded, reading and comparing no
  // record from limit on (the index's stretches are short: the rest of a piece is not theirs).
  int64_t ScanHolding(int64_t from, int64_t limit, std::string_view folded, bool asWritten,
                      bool bounded);
  // The index's answer for folded, kept while the same text is asked for again.
  const CandidateRecords* CandidatesOf(std::string_view folded);

  Console& con_;
  bool usable_ = false;
  // Whether Open opened the file by its name, to close it again; a file the import kept open is
  // left open, as it may have no name to be opened by (a folder that cannot be written).
  bool opened_ = false;
  uint64_t lines_ = 0, indexAt_ = 0;
  // One piece of the file, read once and kept: a scan that goes on from a hit, or reads record
  // after record, reads the file again only past its end.
  std::string chunk_;
  uint64_t chunkAt_ = 0;
  size_t chunkLength_ = 0;
  // How much a piece read afresh holds: smaller while the index picks the records.
  size_t pieceSize_;
  // The last place known: the keys of record knownRecord_ start at knownAt_ (0: none known).
  int64_t knownRecord_ = 0;
  uint64_t knownAt_ = 0;
  // The end of the stretch a bounded scan reads: record boundRecord_'s keys start at boundAt_.
  int64_t boundRecord_ = 0;
  uint64_t boundAt_ = 0;
  std::function<void()> look_;
  SearchIndex index_{con_};
  std::optional<CandidateRecords> candidates_;
  std::string candidatesFor_;
  bool candidatesAsked_ = false;
};

}  // namespace ravelo
