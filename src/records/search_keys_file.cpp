#include "records/search_keys_file.h"

#include <algorithm>
#include <cstring>

#include "charset/cp437.h"
#include "charset/search_fold.h"
#include "charset/search_keys.h"
#include "console/console.h"
#include "records/companion_file.h"
#include "records/keys_block_check.h"
#include "records/keys_blocks.h"
#include "ui/layout.h"

namespace ravelo {

namespace {

// Keys of K2 and before had no checks of their blocks: such a file is stale, made again where it
// may be.
constexpr std::string_view kMagic = "RAVELOK3";
// The keys are read in pieces of this size: memory stays flat whatever the directory's size.
constexpr size_t kChunk = 1 << 18;
// A stretch of the index's candidates of at most this many records is cut at its end.
constexpr int64_t kShortStretch = 1024;
// The least a piece read for a stretch of the index's candidates holds.
constexpr uint64_t kSmallPiece = 1 << 13;
// Written once this much is gathered.
constexpr size_t kFlushAt = 1 << 16;
// The table is checked in pieces of this size, a whole number of its entries.
constexpr size_t kTablePiece = 1 << 16;
static_assert(kTablePiece % keys_check::kEntryBytes == 0);
// The entries read at once for a piece of blocks.
constexpr uint64_t kEntriesRead = 64;
// A block larger than this is not read: no import makes one (256 lines of keys).
constexpr uint64_t kMostBlock = uint64_t(2) << 20;

// The file's own words in the trailer: the line count, the table's offset, the table's check.
constexpr size_t kTrailerWords = 3;

// The table's check, a piece at a time, so that it is read in bounded memory.
uint64_t TableCheck(uint64_t check, std::string_view piece, uint64_t number) {
  return keys_check::Mix(
      keys_check::Round(check, keys_check::BlockHash(piece.data(), piece.size(), number)));
}
constexpr uint64_t kTableSeed = keys_check::kPrime3;

uint64_t BlocksOf(uint64_t lines) {
  return (lines + kKeysBlockLines - 1) / kKeysBlockLines;
}
static_assert(CompanionTrailerSize(kTrailerWords) == kKeysTrailerSize);

std::string_view WithoutTrailingBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

void AppendLineKeys(std::string_view utf8Line, std::string& out) {
  AppendSearchKeys(WithoutTrailingBlanks(utf8Line), out);
}

void AppendRecordKeys(std::string_view cp437Record, std::string& out) {
  AppendSearchFoldCp437(WithoutTrailingBlanks(cp437Record), out);
}

void SearchKeysWriter::Add(std::string_view keys) {
  if (lines_ % kKeysBlockLines == 0) {
    offsets_.push_back(offset_ + pending_.size());
    blockAt_ = pending_.size();
  }
  // A line feed ends each record's keys; none is ever part of them.
  const size_t at = pending_.size();
  pending_.append(keys);
  if (std::memchr(keys.data(), '\n', keys.size()))
    std::replace(pending_.begin() + long(at), pending_.end(), '\n', ' ');
  pending_ += '\n';
  ++lines_;
  if (lines_ % kKeysBlockLines == 0) {
    EndBlock();
    if (pending_.size() >= kFlushAt) Flush();
  }
}

void SearchKeysWriter::EndBlock() {
  hashes_.push_back(keys_check::BlockHash(pending_.data() + blockAt_, pending_.size() - blockAt_,
                                          hashes_.size()));
  blockAt_ = pending_.size();
}

void SearchKeysWriter::Flush() {
  con_.AppendBytes(kKeysBuildFile, pending_);
  offset_ += pending_.size();
  pending_.clear();
  blockAt_ = 0;
}

void SearchKeysWriter::Finish(const FileStamp& records) {
  if (hashes_.size() < offsets_.size()) EndBlock();
  Flush();
  // The checks are sealed only now, with the record file's stamp as it is once complete.
  const uint64_t key = keys_check::RecordsKey(records);
  uint64_t check = kTableSeed, piece = 0;
  std::string table;
  for (size_t b = 0; b < offsets_.size(); ++b) {
    PutWord(table, offsets_[b]);
    PutWord(table, keys_check::Seal(hashes_[b], key));
    if (table.size() == kTablePiece || b + 1 == offsets_.size()) {
      check = TableCheck(check, table, piece++);
      con_.AppendBytes(kKeysBuildFile, table);
      table.clear();
    }
  }
  con_.AppendBytes(kKeysBuildFile, CompanionTail({}, kMagic, {lines_, offset_, check}, records));
}

SearchKeys::SearchKeys(Console& con) : con_(con), pieceSize_(kChunk) {}

SearchKeys::~SearchKeys() {
  if (!usable_ || !opened_) return;
  try {
    con_.CloseFile(kKeysFile);
  } catch (const ConsoleError&) {
  }
}

KeysState SearchKeys::Open() {
  // Closed already by whoever closed every file.
  if (usable_ && opened_ && con_.IsOpen(kKeysFile)) con_.CloseFile(kKeysFile);
  usable_ = false;
  damaged_ = false;
  index_.Close();
  opened_ = !con_.IsOpen(kKeysFile);
  const CompanionTrailer t = OpenCompanion(con_, kKeysFile, kKeysFileName, kMagic, kTrailerWords);
  if (t.state == CompanionTrailer::State::kNone) return KeysState::kNone;
  if (t.state == CompanionTrailer::State::kStale) return KeysState::kStale;
  lines_ = t.words[0];
  indexAt_ = t.words[1];
  recordsKey_ = keys_check::RecordsKey(t.records);
  const uint64_t blocks = BlocksOf(lines_);
  const bool fits =
      lines_ == uint64_t(t.records.size / kRecordLength) && indexAt_ < uint64_t(t.size) &&
      blocks < uint64_t(t.size) / keys_check::kEntryBytes &&
      indexAt_ + blocks * keys_check::kEntryBytes + kKeysTrailerSize == uint64_t(t.size);
  // The table says where every block is: one that fails its check makes the whole file stale.
  if (!fits || TableDamaged(t.words[2])) {
    con_.CloseFile(kKeysFile);
    return KeysState::kStale;
  }
  usable_ = true;
  chunkLength_ = 0;
  knownRecord_ = 0;
  boundRecord_ = 0;
  candidatesAsked_ = false;
  // An index of another line count than the keys' is of another build: the keys are read whole.
  if (index_.Open() && index_.Lines() != int64_t(lines_)) index_.Close();
  return KeysState::kUsable;
}

bool SearchKeys::TableDamaged(uint64_t check) {
  const uint64_t end = indexAt_ + BlocksOf(lines_) * keys_check::kEntryBytes;
  uint64_t got = kTableSeed, piece = 0;
  table_.resize(kTablePiece);
  for (uint64_t at = indexAt_; at < end; at += kTablePiece) {
    const size_t size = size_t(std::min<uint64_t>(kTablePiece, end - at));
    if (con_.ReadRecordBytes(kKeysFile, int64_t(at) + 1, table_.data(), size) != size) return true;
    got = TableCheck(got, std::string_view(table_).substr(0, size), piece++);
  }
  return got != check;
}

bool SearchKeys::ReadBlocks(uint64_t block) {
  const uint64_t blocks = BlocksOf(lines_);
  chunkLength_ = 0;
  if (block >= blocks) return false;
  // The entries of the blocks that may go in the piece, and the one after them for where the last
  // ends.
  const uint64_t entries = std::min<uint64_t>(blocks - block, kEntriesRead + 1);
  const size_t tableBytes = size_t(entries * keys_check::kEntryBytes);
  table_.resize(tableBytes);
  if (con_.ReadRecordBytes(kKeysFile, int64_t(indexAt_ + block * keys_check::kEntryBytes) + 1,
                           table_.data(), tableBytes) != tableBytes)
    return false;
  auto start = [&](uint64_t k) {
    return k < entries ? GetWord(table_.data() + k * keys_check::kEntryBytes) : indexAt_;
  };
  // The blocks whose end is known, while they fit in the piece: at least the first.
  const uint64_t first = start(0);
  const uint64_t known = block + entries == blocks ? entries : entries - 1;
  uint64_t count = 0;
  while (count < known) {
    const uint64_t from = start(count), to = start(count + 1);
    if (from < first || to < from || to > indexAt_) return false;
    if (count > 0 && to - first > pieceSize_) break;
    ++count;
  }
  const uint64_t size = start(count) - first;
  if (count == 0 || size > std::max<uint64_t>(kMostBlock, pieceSize_)) return false;
  chunk_.resize(size_t(size));
  if (con_.ReadRecordBytes(kKeysFile, int64_t(first) + 1, chunk_.data(), size_t(size)) != size)
    return false;
  pieceBlock_ = block;
  starts_.clear();
  checks_.clear();
  for (uint64_t k = 0; k <= count; ++k) starts_.push_back(start(k));
  for (uint64_t k = 0; k < count; ++k)
    checks_.push_back(GetWord(table_.data() + k * keys_check::kEntryBytes + 8));
  checked_.assign(size_t(count), 0);
  chunkAt_ = first;
  chunkLength_ = size_t(size);
  return true;
}

size_t SearchKeys::PieceBlockAt(uint64_t at) const {
  return size_t(std::upper_bound(starts_.begin(), starts_.end(), at) - starts_.begin()) - 1;
}

bool SearchKeys::Check(size_t k) {
  if (checked_[k]) return false;
  checked_[k] = 1;
  char* const p = chunk_.data() + (starts_[k] - chunkAt_);
  const size_t n = size_t(starts_[k + 1] - starts_[k]);
  const uint64_t block = pieceBlock_ + k;
  if (keys_check::Seal(keys_check::BlockHash(p, n, block), recordsKey_) == checks_[k]) return false;
  StandIn(block, p, n);
  return true;
}

void SearchKeys::StandIn(uint64_t block, char* room, size_t size) {
  // Said once, for the next start to make the keys again.
  if (!damaged_) {
    damaged_ = true;
    con_.RemoveDamaged(kKeysFile);
  }
  const int64_t first = int64_t(block * kKeysBlockLines) + 1;
  const size_t count = size_t(std::min<uint64_t>(kKeysBlockLines, lines_ - uint64_t(first) + 1));
  records_.resize(count * kRecordLength);
  // A record file cut short since: the records past its end hold nothing.
  const size_t got = con_.ReadRecordBytes(kRecordFile, first, records_.data(), records_.size());
  standIn_.clear();
  for (size_t i = 0; i < count; ++i) {
    const size_t at = standIn_.size();
    if ((i + 1) * kRecordLength <= got)
      AppendRecordKeys(std::string_view(records_).substr(i * kRecordLength, kRecordLength),
                       standIn_);
    std::replace(standIn_.begin() + long(at), standIn_.end(), '\n', ' ');
    standIn_ += '\n';
  }
  // Fitted to the block's room, so that every place after it stays where the table says: what is
  // left over goes to the last record as separators, which no search text holds. Records whose
  // text does not fit (keys of a UTF-8 text are most often longer) are taken as holding nothing:
  // a hit may be missed there, never a wrong one found.
  if (size == 0) return;
  // Each record has its line feed in a block the table's check holds: min is for safety alone.
  if (standIn_.size() > size) standIn_.assign(std::min(count, size), '\n');
  standIn_.insert(standIn_.size() - 1, size - standIn_.size(), kKeySeparator);
  std::memcpy(room, standIn_.data(), size);
}

std::string_view SearchKeys::Held(uint64_t at, int64_t record) {
  if (at < chunkAt_ || at >= chunkAt_ + chunkLength_) {
    // Asked before anything changes, so that a throw leaves the piece held as it was.
    if (look_) look_();
    if (record < 1 || !ReadBlocks(uint64_t(record - 1) / kKeysBlockLines)) chunkLength_ = 0;
  }
  if (at < chunkAt_ || at >= chunkAt_ + chunkLength_) return {};
  return std::string_view(chunk_.data() + (at - chunkAt_), size_t(chunkAt_ + chunkLength_ - at));
}

uint64_t SearchKeys::Offset(int64_t n) {
  const uint64_t block = uint64_t(n - 1) / kKeysBlockLines;
  int64_t record = 0;
  uint64_t at = 0;
  // Walked only inside n's block, once it is checked: its line feeds are then the ones written.
  if (knownRecord_ > 0 && n >= knownRecord_ &&
      uint64_t(knownRecord_ - 1) / kKeysBlockLines == block) {
    record = knownRecord_;
    at = knownAt_;
  } else {
    char w[8];
    if (con_.ReadRecordBytes(kKeysFile, int64_t(indexAt_ + block * keys_check::kEntryBytes) + 1, w,
                             8) != 8)
      return UINT64_MAX;
    record = int64_t(block * kKeysBlockLines) + 1;
    at = GetWord(w);
  }
  if (record < n) {
    const std::string_view piece = Held(at, record);
    if (piece.empty()) return UINT64_MAX;
    Check(size_t(block - pieceBlock_));
    const char* p = piece.data();
    const char* end = p + piece.size();
    while (record < n) {
      const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
      if (!nl) return UINT64_MAX;
      p = nl + 1;
      ++record;
    }
    at += uint64_t(p - piece.data());
  }
  knownRecord_ = n;
  knownAt_ = at;
  return at;
}

int64_t SearchKeys::NextHolding(int64_t from, int64_t limit, std::string_view folded,
                                bool asWritten) {
  limit = std::min<int64_t>(limit, int64_t(lines_) + 1);
  if (!usable_ || from < 1 || from >= limit) return limit;
  if (folded.empty()) return from;
  pieceSize_ = kChunk;  // a search stopped inside a stretch of candidates left it small
  const CandidateRecords* candidates = CandidatesOf(folded);
  if (!candidates) return ScanHolding(from, limit, folded, asWritten, false);
  const uint64_t perRecord = lines_ > 0 ? indexAt_ / lines_ + 1 : 1;
  while (from < limit) {
    const int64_t first = candidates->NextFrom(from);
    if (first >= limit) return limit;
    const int64_t end = std::min(candidates->RunEnd(first), limit);
    // A piece about the size of the stretch, with the walk from its block's start: a read of a
    // whole piece for each short stretch would cost more than the scan it saves.
    const int64_t blockStart = (first - 1) / int64_t(kKeysBlockLines) * int64_t(kKeysBlockLines);
    pieceSize_ = size_t(
        std::clamp<uint64_t>(uint64_t(end - blockStart) * perRecord * 3 / 2, kSmallPiece, kChunk));
    const int64_t hit = ScanHolding(first, end, folded, asWritten, true);
    pieceSize_ = kChunk;
    if (hit < end) return hit;
    from = end;
  }
  return limit;
}

const CandidateRecords* SearchKeys::CandidatesOf(std::string_view folded) {
  if (!index_.Usable()) return nullptr;
  if (!candidatesAsked_ || candidatesFor_ != folded) {
    candidates_ = index_.Candidates(folded);
    candidatesFor_ = folded;
    candidatesAsked_ = true;
  }
  return candidates_ ? &*candidates_ : nullptr;
}

int64_t SearchKeys::ScanHolding(int64_t from, int64_t limit, std::string_view folded,
                                bool asWritten, bool bounded) {
  uint64_t at = Offset(from);
  if (at == UINT64_MAX) return limit;
  int64_t record = from;  // the record whose keys start at `at`
  while (record < limit) {
    // Only whole records: a piece is whole blocks, which end with a line feed.
    const std::string_view piece = Held(at, record);
    if (piece.empty() || piece.back() != '\n') return limit;  // past the end, or unreadable
    std::string_view whole = piece;
    bool cut = false;
    if (bounded && limit - record <= kShortStretch) {
      // Up to the end of the record before limit, where the piece holds it: found once for each
      // short stretch, by a walk inside limit's block, and kept for the searches that go on in
      // it. A long one is not cut: its piece was read about its size.
      const uint64_t limitBlock = uint64_t(limit - 1) / kKeysBlockLines;
      if (boundRecord_ != limit && limitBlock >= pieceBlock_ &&
          limitBlock - pieceBlock_ < checked_.size()) {
        const size_t k = size_t(limitBlock - pieceBlock_);
        Check(k);
        const char* p = chunk_.data() + (starts_[k] - chunkAt_);
        const char* end = chunk_.data() + chunkLength_;
        int64_t r = int64_t(limitBlock * kKeysBlockLines) + 1;
        for (; r < limit && p; ++r) {
          p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
          if (p) ++p;
        }
        if (p) {
          boundRecord_ = limit;
          boundAt_ = chunkAt_ + uint64_t(p - chunk_.data());
        }
      }
      if (boundRecord_ == limit && boundAt_ > at && boundAt_ - at < whole.size()) {
        whole = whole.substr(0, size_t(boundAt_ - at));
        cut = true;
      }
    }
    size_t from_ = 0;
    for (;;) {
      const size_t hit = whole.find(folded, from_);
      if (hit == std::string_view::npos) break;
      // The hit's block is checked before its line feeds are counted; one that fails has its
      // records' own text put in its place, which is searched again from the block's start.
      const size_t k = PieceBlockAt(at + hit);
      if (Check(k)) {
        from_ = size_t(std::max(starts_[k], at) - at);
        continue;
      }
      // Counted from the block's start, whose first record the table names.
      const char* blockStart = chunk_.data() + (starts_[k] - chunkAt_);
      size_t cursor = whole.rfind('\n', hit);
      cursor = cursor == std::string_view::npos ? 0 : cursor + 1;
      const int64_t found =
          int64_t((pieceBlock_ + k) * kKeysBlockLines) + 1 +
          int64_t(CountLineFeeds(blockStart, size_t(whole.data() + cursor - blockStart)));
      if (found >= limit) {
        knownRecord_ = found;
        knownAt_ = at + cursor;
        return limit;
      }
      const size_t recordEnd = whole.find('\n', hit);
      if (!asWritten ||
          whole.substr(cursor, hit - cursor).find(kKeySeparator) == std::string_view::npos) {
        // The next search goes on from the record after this one.
        knownRecord_ = found + 1;
        knownAt_ = at + recordEnd + 1;
        return found;
      }
      from_ = recordEnd + 1;  // the first key alone: on to the next record
    }
    // On after the piece: where its blocks end, the table says which record starts.
    record = cut ? limit
                 : std::min<int64_t>(int64_t((pieceBlock_ + checked_.size()) * kKeysBlockLines) + 1,
                                     int64_t(lines_) + 1);
    at += whole.size();
    knownRecord_ = record;
    knownAt_ = at;
  }
  return limit;
}

bool SearchKeys::Keys(int64_t n, std::string& out) {
  out.clear();
  if (!usable_ || n < 1 || uint64_t(n) > lines_) return false;
  uint64_t at = Offset(n);
  if (at == UINT64_MAX) return false;
  for (;;) {
    const std::string_view piece = Held(at, n);
    if (piece.empty()) return false;
    // A record's keys are taken only from a block that passed its check, or stood in for it.
    const size_t k = size_t(uint64_t(n - 1) / kKeysBlockLines - pieceBlock_);
    if (Check(k)) {
      at = Offset(n);
      continue;
    }
    const size_t nl = piece.find('\n');
    out += piece.substr(0, nl);
    if (nl != std::string_view::npos) {
      knownRecord_ = n + 1;
      knownAt_ = at + nl + 1;
      return true;
    }
    at += piece.size();
  }
}

}  // namespace ravelo
