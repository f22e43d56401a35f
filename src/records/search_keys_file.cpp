#include "records/search_keys_file.h"

#include <algorithm>
#include <cstring>

#include "charset/cp437.h"
#include "charset/search_fold.h"
#include "charset/search_keys.h"
#include "console/console.h"
#include "records/companion_file.h"
#include "ui/layout.h"

namespace ravelo {

namespace {

constexpr std::string_view kMagic = "RAVELOK2";
// The keys are read in pieces of this size: memory stays flat whatever the directory's size.
constexpr size_t kChunk = 1 << 18;
// A stretch of the index's candidates of at most this many records is cut at its end.
constexpr int64_t kShortStretch = 1024;
// The least a piece read for a stretch of the index's candidates holds.
constexpr uint64_t kSmallPiece = 1 << 13;
// Written once this much is gathered.
constexpr size_t kFlushAt = 1 << 16;

// The file's own words in the trailer: the line count, the index's offset.
constexpr size_t kTrailerWords = 2;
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
  if (lines_ % kKeysBlockLines == 0) index_.push_back(offset_ + pending_.size());
  // A line feed ends each record's keys; none is ever part of them.
  const size_t at = pending_.size();
  pending_.append(keys);
  if (std::memchr(keys.data(), '\n', keys.size()))
    std::replace(pending_.begin() + long(at), pending_.end(), '\n', ' ');
  pending_ += '\n';
  ++lines_;
  if (pending_.size() >= kFlushAt) Flush();
}

void SearchKeysWriter::Flush() {
  con_.AppendBytes(kKeysBuildFile, pending_);
  offset_ += pending_.size();
  pending_.clear();
}

void SearchKeysWriter::Finish(const FileStamp& records) {
  Flush();
  con_.AppendBytes(kKeysBuildFile, CompanionTail(index_, kMagic, {lines_, offset_}, records));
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
  index_.Close();
  opened_ = !con_.IsOpen(kKeysFile);
  const CompanionTrailer t = OpenCompanion(con_, kKeysFile, kKeysFileName, kMagic, kTrailerWords);
  if (t.state == CompanionTrailer::State::kNone) return KeysState::kNone;
  if (t.state == CompanionTrailer::State::kStale) return KeysState::kStale;
  lines_ = t.words[0];
  indexAt_ = t.words[1];
  const uint64_t blocks = (lines_ + kKeysBlockLines - 1) / kKeysBlockLines;
  const bool fits = lines_ == uint64_t(t.records.size / kRecordLength) &&
                    indexAt_ + blocks * 8 + kKeysTrailerSize == uint64_t(t.size);
  if (!fits) {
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

size_t SearchKeys::Read(uint64_t at, char* out, size_t size) {
  if (at >= indexAt_) return 0;
  size = size_t(std::min<uint64_t>(size, indexAt_ - at));
  return con_.ReadRecordBytes(kKeysFile, int64_t(at) + 1, out, size);
}

std::string_view SearchKeys::Held(uint64_t at, bool fresh) {
  if (fresh || at < chunkAt_ || at >= chunkAt_ + chunkLength_) {
    // Asked before anything changes, so that a throw leaves the piece held as it was.
    if (look_) look_();
    chunk_.resize(pieceSize_);
    chunkAt_ = at;
    chunkLength_ = Read(at, chunk_.data(), chunk_.size());
  }
  if (at < chunkAt_ || at >= chunkAt_ + chunkLength_) return {};
  return std::string_view(chunk_.data() + (at - chunkAt_), size_t(chunkAt_ + chunkLength_ - at));
}

uint64_t SearchKeys::Offset(int64_t n) {
  const uint64_t block = uint64_t(n - 1) / kKeysBlockLines;
  int64_t record = 0;
  uint64_t at = 0;
  // A walk of fewer than a block's records costs less than a read of the index.
  if (knownRecord_ > 0 && n >= knownRecord_ &&
      (n - knownRecord_ < int64_t(kKeysBlockLines) ||
       uint64_t(knownRecord_ - 1) / kKeysBlockLines == block)) {
    record = knownRecord_;
    at = knownAt_;
  } else {
    char w[8];
    if (con_.ReadRecordBytes(kKeysFile, int64_t(indexAt_ + block * 8) + 1, w, 8) != 8)
      return UINT64_MAX;
    record = int64_t(block * kKeysBlockLines) + 1;
    at = GetWord(w);
  }
  while (record < n) {
    const std::string_view piece = Held(at);
    if (piece.empty()) return UINT64_MAX;
    const char* p = piece.data();
    const char* end = p + piece.size();
    while (record < n) {
      const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
      if (!nl) break;
      p = nl + 1;
      ++record;
    }
    // Short of n, the piece's last record goes on past it.
    at += record < n ? piece.size() : uint64_t(p - piece.data());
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
    // Only whole records: the piece ends after its last line feed. A piece held whose rest holds
    // no whole record is read afresh from `at`, and once more as a whole piece.
    std::string_view piece = Held(at);
    size_t lastNl = piece.rfind('\n');
    if (lastNl == std::string_view::npos && chunkAt_ != at) {
      piece = Held(at, true);
      lastNl = piece.rfind('\n');
    }
    if (lastNl == std::string_view::npos && pieceSize_ != kChunk) {
      pieceSize_ = kChunk;
      piece = Held(at, true);
      lastNl = piece.rfind('\n');
    }
    if (lastNl == std::string_view::npos) return limit;  // a record longer than a piece, or the end
    std::string_view whole = piece.substr(0, lastNl + 1);
    if (bounded && limit - record <= kShortStretch) {
      // Up to the end of the record before limit, where the piece holds it: found once for each
      // short stretch, by a walk from its first record, and kept for the searches that go on in
      // it. A long one is not cut: its piece was read about its size.
      if (boundRecord_ != limit) {
        size_t stop = 0;
        int64_t r = record;
        for (; r < limit; ++r) {
          const size_t nl = whole.find('\n', stop);
          if (nl == std::string_view::npos) break;
          stop = nl + 1;
        }
        if (r == limit) {
          boundRecord_ = limit;
          boundAt_ = at + stop;
        }
      }
      if (boundRecord_ == limit && boundAt_ > at && boundAt_ - at < whole.size())
        whole = whole.substr(0, size_t(boundAt_ - at));
    }
    size_t cursor = 0;  // the start of `record`'s keys in whole
    size_t from_ = 0;
    for (;;) {
      const size_t hit = whole.find(folded, from_);
      if (hit == std::string_view::npos) break;
      record += int64_t(std::count(whole.begin() + long(cursor), whole.begin() + long(hit), '\n'));
      cursor = whole.rfind('\n', hit);
      cursor = cursor == std::string_view::npos ? 0 : cursor + 1;
      if (record >= limit) {
        knownRecord_ = record;
        knownAt_ = at + cursor;
        return limit;
      }
      const size_t recordEnd = whole.find('\n', hit);
      if (!asWritten ||
          whole.substr(cursor, hit - cursor).find(kKeySeparator) == std::string_view::npos) {
        // The next search goes on from the record after this one.
        knownRecord_ = record + 1;
        knownAt_ = at + recordEnd + 1;
        return record;
      }
      from_ = recordEnd + 1;  // the first key alone: on to the next record
    }
    record += int64_t(std::count(whole.begin() + long(cursor), whole.end(), '\n'));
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
    const std::string_view piece = Held(at);
    if (piece.empty()) return false;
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
