// The search keys of every record (charset/search_keys.h), made once by the import and kept
// beside the record file, so that no search folds or romanizes a line: a search reads the keys
// as one stream of bytes and looks for the folded search text in them.
//
// Layout of "RAVELO-D.KEY" (numbers little-endian):
//   the keys of each record in turn, each record's ended by a line feed, which no key holds;
//   the table: for each block of 256 records (1, 257, 513 ...), the uint64 offset of its keys and
//     its check (records/keys_block_check.h), bound to the block's place and the record file;
//   the trailer, 72 bytes: "RAVELOK3", the line count, the table's offset, a check of the table,
//     the record file it was made with (device, inode, size, modification time in ns), then a
//     check of the 64 bytes before it.
// A trailer that is not whole, a table that fails its check, or a trailer that names another
// record file makes the file count as stale, and the searches then compare the records
// themselves, as for a file made before the keys were (or before they had checks). A block that
// fails its check when it is read is searched by its records' own code page 437 text instead.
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
inline constexpr size_t kKeysTrailerSize = 72;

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
  void EndBlock();
  void Flush();

  Console& con_;
  uint64_t lines_ = 0, offset_ = 0;
  // Written only after a block is whole, so that its bytes are at hand for its check.
  std::string pending_;
  size_t blockAt_ = 0;  // where the block being gathered starts in pending_
  std::vector<uint64_t> offsets_, hashes_;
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
  // Where the keys end and their table begins.
  uint64_t IndexAt() const { return indexAt_; }
  // What the blocks' checks are sealed with (keys_check::RecordsKey).
  uint64_t RecordsKey() const { return recordsKey_; }
  // Whether a block read in this run failed its check, so that its records' own text stood in
  // for its keys.
  bool Damaged() const { return damaged_; }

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
  // Which records hold the entry mark, as the index has them (SearchIndex::Marks).
  IndexMarks EntryMarks() { return index_.Marks(); }

 private:
  // Where the keys of record n start, or UINT64_MAX when the file is damaged there: walked on from
  // the last place known when n lies a little after it, else from n's block in the index. The
  // place found is kept as the last known.
  uint64_t Offset(int64_t n);
  // The bytes from `at`, which lies in the keys of `record`, to the end of the piece held: read
  // afresh when `at` lies outside it, as whole blocks from record's on, each checked. Empty past
  // the keys.
  std::string_view Held(uint64_t at, int64_t record);
  // Reads the blocks from `block` on that fit in a piece (at least that one) into chunk_, each to
  // be checked before its line feeds are counted or its keys taken; false when the table does not
  // hold them.
  bool ReadBlocks(uint64_t block);
  // The piece's block k checked, once: true when it failed and its records' text now stands in
  // for it (its places within may have changed; the block's start and end stay).
  bool Check(size_t k);
  // The piece's block that holds place at.
  size_t PieceBlockAt(uint64_t at) const;
  // Puts in the place of a block that failed its check its records' own text, folded as a code
  // page 437 text's keys are, in the block's room: the records of a code page 437 text get the
  // very keys they had.
  void StandIn(uint64_t block, char* room, size_t size);
  // Whether the table fails its check.
  bool TableDamaged(uint64_t check);
  // NextHolding over every record from `from` to `limit`; with bounded, reading and comparing no
  // record from limit on (the index's stretches are short: the rest of a piece is not theirs).
  int64_t ScanHolding(int64_t from, int64_t limit, std::string_view folded, bool asWritten,
                      bool bounded);
  // The index's answer for folded, kept while the same text is asked for again.
  const CandidateRecords* CandidatesOf(std::string_view folded);

  Console& con_;
  bool usable_ = false;
  bool damaged_ = false;
  uint64_t recordsKey_ = 0;
  // Whether Open opened the file by its name, to close it again; a file the import kept open is
  // left open, as it may have no name to be opened by (a folder that cannot be written).
  bool opened_ = false;
  uint64_t lines_ = 0, indexAt_ = 0;
  // One piece of the file, read once and kept: a scan that goes on from a hit, or reads record
  // after record, reads the file again only past its end.
  std::string chunk_, table_, records_, standIn_;
  uint64_t chunkAt_ = 0;
  // The piece's blocks: the first one's number, where each starts and the one after the last,
  // their checks, and which have been checked.
  uint64_t pieceBlock_ = 0;
  std::vector<uint64_t> starts_, checks_;
  std::vector<char> checked_;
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
