#include "search/record_scanner.h"

#include <algorithm>

#include "console/console.h"
#include "files/file_table.h"

namespace ravelo {

namespace {

// Records read at once: about 128 KB, small enough to stay in the cache while it is scanned.
constexpr int64_t kBlockBytes = 128000;

}  // namespace

RecordScanner::RecordScanner(Console& con, int fileNumber, const LiteralFilter& filter,
                             int recordLength, size_t markLength)
    : con_(con), file_(fileNumber), filter_(filter), len_(recordLength), markLength_(markLength) {}

void RecordScanner::Restart(int64_t record) {
  next_ = record;
  end_ = endBytes_ = 0;
  marks_.clear();
  hits_.clear();
}

void RecordScanner::LoadBlock() {
  const int64_t records = std::max<int64_t>(1, kBlockBytes / len_);
  block_.resize(size_t(records * len_));
  const size_t got = con_.ReadRecordBytes(file_, next_, block_.data(), block_.size());
  const int64_t whole = int64_t(got) / len_;
  const size_t size = size_t(whole * len_);
  constexpr uint64_t kMarkBit = 1ull << kMark;
  matches_.clear();
  filter_.FindAll(block_.data(), size, matches_);
  for (const auto& [pos, ids] : matches_) {
    const int64_t record = next_ + int64_t(pos) / len_;
    // A mark counts only inside one record. A hit that runs into the next record is kept: the
    // record reads find out.
    const bool markInside = pos % size_t(len_) + markLength_ <= size_t(len_);
    if ((ids & kMarkBit) && markInside && (marks_.empty() || marks_.back() != record)) {
      marks_.push_back(record);
    }
    if (const uint64_t hit = ids & ~kMarkBit; hit != 0) {
      if (!hits_.empty() && hits_.back().record == record) {
        hits_.back().ids |= hit;
      } else {
        hits_.push_back({record, hit});
      }
    }
  }
  if (got < block_.size()) {
    end_ = next_ + whole;
    endBytes_ = (next_ - 1) * len_ + int64_t(got);
  }
  next_ += whole;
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
