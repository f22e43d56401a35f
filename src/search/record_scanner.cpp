#include "search/record_scanner.h"

#include <malloc.h>

#include <algorithm>

#include "console/console.h"
#include "files/file_table.h"
#include "records/search_keys_file.h"
#include "search/scan_watch.h"

namespace ravelo {

RecordScanner::RecordScanner(Console& con, int fileNumber, const LiteralFilter& filter,
                             int recordLength, size_t markLength, const KeysFilter* keys)
    : con_(con),
      file_(fileNumber),
      filter_(filter),
      len_(recordLength),
      markLength_(markLength),
      spread_(ProgramScanSpread()),
      withKeys_(keys != nullptr),
      keys_(keys ? *keys : KeysFilter{}),
      blockRecords_(std::max<int64_t>(1, spread_.blockBytes / recordLength)),
      aloneBlocks_(spread_.aloneBlocks) {
  // Keys are read from the index's offsets on: a block of whole steps reads no keys twice.
  if (withKeys_ && blockRecords_ >= int64_t(kKeysBlockLines))
    blockRecords_ -= blockRecords_ % int64_t(kKeysBlockLines);
}

int64_t RecordScanner::BlockStart(int64_t r) const {
  if (!withKeys_ || blockRecords_ % int64_t(kKeysBlockLines) != 0) return r;
  return r - (r - 1) % int64_t(kKeysBlockLines);
}

RecordScanner::~RecordScanner() {
  if (!prefetch_) return;
  // The helpers' blocks (128 KB each) go back to the heap, where the allocator would keep them
  // after the first few scans, having raised its thresholds to fit them: given back here, a
  // scan leaves the browsing process holding what it held before.
  prefetch_.reset();
  malloc_trim(0);
}

void RecordScanner::Restart(int64_t record) {
  next_ = record;
  end_ = endBytes_ = 0;
  marks_.clear();
  hits_.clear();
}

void RecordScanner::AddHit(int64_t record, uint64_t ids) {
  if (!hits_.empty() && hits_.back().record == record) {
    hits_.back().ids |= ids;
  } else {
    hits_.push_back({record, ids});
  }
}

void RecordScanner::SkipTo(int64_t r) {
  while (!marks_.empty() && marks_.front() < r) marks_.pop_front();
  while (!hits_.empty() && hits_.front().record < r) hits_.pop_front();
  if (!end_) next_ = std::max(next_, r);
}

void RecordScanner::TakeMatches(int64_t first, const std::vector<LiteralFilter::Match>& matches,
                                const std::vector<LiteralFilter::Match>& keyHits) {
  constexpr uint64_t kMarkBit = 1ull << kMark;
  for (const auto& [pos, ids] : matches) {
    const int64_t record = first + int64_t(pos) / len_;
    if (record < next_) continue;  // a block fetched ahead may begin before the records wanted
    // A mark counts only inside one record. A hit that runs into the next record is kept: the
    // record reads find out.
    const bool markInside = pos % size_t(len_) + markLength_ <= size_t(len_);
    if ((ids & kMarkBit) && markInside && (marks_.empty() || marks_.back() != record)) {
      marks_.push_back(record);
    }
    if (const uint64_t hit = ids & ~kMarkBit; hit != 0) AddHit(record, hit);
  }
  // In file order after the records' own: with keys the records' filter finds only the mark.
  for (const auto& [place, ids] : keyHits) {
    const int64_t record = first + int64_t(place);
    if (record >= next_) AddHit(record, ids & ~kMarkBit);
  }
}

void RecordScanner::LoadBlock() {
  if (watch_ && watch_->Stopped()) throw ScanStopped();
  int64_t first = next_;
  size_t got = 0, asked = 0;
  // A scan that runs on past its first blocks has the other cores read and filter the blocks
  // ahead of it; a short one never starts them.
  if (!prefetch_ && spread_.threads > 0 && blocksAlone_ >= aloneBlocks_)
    prefetch_ = std::make_unique<BlockPrefetch>(con_.SharedRecordReader(file_), filter_, len_,
                                                blockRecords_ * len_, spread_.threads,
                                                withKeys_ ? &keys_ : nullptr);
  if (prefetch_) {
    prefetch_->Take(BlockStart(next_), fetched_);
    first = fetched_.first;
    got = fetched_.got;
    asked = fetched_.asked;
    if (!fetched_.fromMarks) con_.SawRecordBytes(file_, first, got, asked);
    places_ = &fetched_.matches;
    keyPlaces_ = &fetched_.keyHits;
    runs_ = withKeys_ ? &fetched_.runs : nullptr;
  } else {
    ++blocksAlone_;
    first = BlockStart(next_);
    block_.resize(size_t(blockRecords_ * len_));
    asked = block_.size();
    if (!(withKeys_ && MarksFromIndex(keys_, first, asked, len_, matches_, got))) {
      got = con_.ReadRecordBytes(file_, first, block_.data(), asked);
      matches_.clear();
      filter_.FindAll(block_.data(), got - got % size_t(len_), matches_);
    }
    const size_t whole = got - got % size_t(len_);
    keyHits_.clear();
    runs_ = nullptr;
    if (withKeys_) {
      FilterKeys(keys_, first, int64_t(whole) / len_, keyBytes_, keyScratch_, keyHits_, matches_,
                 len_);
      EntryRuns(keys_, matches_, keyHits_, len_, ownRuns_);
      runs_ = &ownRuns_;
    }
    places_ = &matches_;
    keyPlaces_ = &keyHits_;
  }
  placesFirst_ = first;
  if (!direct_) TakeMatches(first, *places_, *keyPlaces_);
  const int64_t whole = int64_t(got) / len_;
  if (got < asked && first + whole < next_) {
    // Asked beyond the file's end: as a read of its own from there would find it.
    end_ = next_;
    endBytes_ = (next_ - 1) * len_;
    return;
  }
  if (got < asked) {
    end_ = first + whole;
    endBytes_ = (first - 1) * len_ + int64_t(got);
  }
  next_ = first + whole;
}

// Until the next mark, the hits after r all lie in one entry: one hit with all their ids keeps
// what an entry's test needs, and memory stays bounded however far the mark is.
void RecordScanner::MergeHitsFrom(int64_t r) {
  auto first =
      std::find_if(hits_.begin(), hits_.end(), [&](const Hit& h) { return h.record >= r; });
  if (first == hits_.end()) return;
  for (auto h = first + 1; h != hits_.end(); ++h) first->ids |= h->ids;
  hits_.erase(first + 1, hits_.end());
}

int64_t RecordScanner::NextMark(int64_t r) {
  for (;;) {
    while (!marks_.empty() && marks_.front() < r) marks_.pop_front();
    if (!marks_.empty()) return marks_.front();
    if (end_) return std::max(r, end_);
    MergeHitsFrom(r);
    next_ = std::max(next_, r);
    LoadBlock();
  }
}

int64_t RecordScanner::EntryEnd(int64_t mark, uint64_t& ids) {
  for (;;) {
    while (!hits_.empty() && hits_.front().record < mark) hits_.pop_front();
    // The mark is at or near the front: the scans ask for the entries in order.
    auto close = marks_.begin();
    while (close != marks_.end() && *close <= mark) ++close;
    if (close != marks_.end() || end_) {
      const int64_t end = close != marks_.end() ? *close : std::max(mark + 1, end_);
      ids = 0;
      for (const Hit& h : hits_) {
        if (h.record >= end) break;
        ids |= h.ids;
      }
      return end;
    }
    MergeHitsFrom(mark);
    next_ = std::max(next_, mark + 1);
    LoadBlock();
  }
}

int64_t RecordScanner::NextHit(int64_t r, int64_t limit) {
  for (;;) {
    while (!hits_.empty() && hits_.front().record < r) hits_.pop_front();
    if (!hits_.empty()) return std::min(hits_.front().record, limit);
    if (end_) return std::min(std::max(r, end_), limit);
    if (next_ >= limit) return limit;
    next_ = std::max(next_, r);
    LoadBlock();
  }
}

void RecordScanner::EachEntry(const EntryVisit& visit) {
  Restart(1);
  direct_ = true;
  struct Taken {  // the scanner keeps its places for the asking again, however EachEntry ends
    RecordScanner& s;
    ~Taken() { s.direct_ = false; }
  } taken{*this};
  constexpr uint64_t kMarkBit = 1ull << kMark;
  // The entry open: from record 1 (the header block, unless record 1 holds the mark) and then
  // from each mark, with the ids found in its records so far.
  int64_t first = 1;
  uint64_t ids = 0;
  while (!end_) {
    const int64_t wanted = next_;
    LoadBlock();
    const std::vector<LiteralFilter::Match>& places = *places_;
    const std::vector<LiteralFilter::Match>& keyPlaces = *keyPlaces_;
    const int64_t base = placesFirst_;
    // The runs between marks, gathered where the block was filtered, where it starts at the
    // record wanted: all an entry needs of its records is then at hand a run at a time.
    if (runs_ && base == wanted) {
      for (const EntryRun& run : *runs_) {
        const int64_t record = base + int64_t(run.record);
        if (run.mark && record > first) {
          if (!visit(first, record, ids)) return;
          first = record;
          ids = 0;
        }
        ids |= run.ids;
      }
      continue;
    }
    size_t i = 0, j = 0;
    // Record by record, as both lists are in file order: a record that holds the mark opens an
    // entry, and all that its records hold is that entry's.
    for (;;) {
      const int64_t atPlace = i < places.size() ? base + int64_t(places[i].pos) / len_ : INT64_MAX;
      const int64_t atKey = j < keyPlaces.size() ? base + int64_t(keyPlaces[j].pos) : INT64_MAX;
      const int64_t record = std::min(atPlace, atKey);
      if (record == INT64_MAX) break;
      bool mark = false;
      uint64_t found = 0;
      for (; i < places.size() && base + int64_t(places[i].pos) / len_ == record; ++i) {
        const auto& [pos, id] = places[i];
        mark |= (id & kMarkBit) && pos % size_t(len_) + markLength_ <= size_t(len_);
        found |= id & ~kMarkBit;
      }
      for (; j < keyPlaces.size() && base + int64_t(keyPlaces[j].pos) == record; ++j)
        found |= keyPlaces[j].ids & ~kMarkBit;
      if (record < wanted) continue;  // a block fetched ahead may begin before the records wanted
      if (mark && record > first) {
        if (!visit(first, record, ids)) return;
        first = record;
        ids = 0;
      }
      ids |= found;
    }
  }
  if (first < end_) visit(first, end_, ids);
}

bool RecordScanner::LengthIs(int64_t endRecord, int64_t endBytes) {
  if (endRecord <= 0) return false;
  // Two records' worth from the last whole record on: a shorter read shows where the file ends.
  const int64_t first = std::max<int64_t>(1, endRecord - 1);
  char probe[2 * kMaxRecordLength];
  const size_t want = size_t(2 * len_);
  const size_t got = con_.ReadRecordBytes(file_, first, probe, want);
  return got < want && (first - 1) * len_ + int64_t(got) == endBytes;
}

}  // namespace ravelo
