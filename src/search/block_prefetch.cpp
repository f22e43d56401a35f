#include "search/block_prefetch.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace ravelo {

ScanSpread& ProgramScanSpread() {
  static ScanSpread spread = [] {
    ScanSpread s;
    const int cores = int(std::thread::hardware_concurrency());
    // Past eight helpers the copy out of the page cache is the limit, and on a shared machine
    // more of them only wait for one another.
    s.threads = std::clamp(cores - 1, 0, 8);
    return s;
  }();
  return spread;
}

BlockPrefetch::BlockPrefetch(RecordBytesReader reader, const LiteralFilter& filter,
                             int recordLength, int64_t blockBytes, int threads,
                             const KeysFilter* keys)
    : reader_(reader),
      filter_(filter),
      withKeys_(keys != nullptr),
      keys_(keys ? *keys : KeysFilter{}),
      len_(recordLength),
      recordsPerBlock_(std::max<int64_t>(1, blockBytes / recordLength)),
      slots_(size_t(threads) + 2),
      helpers_(threads) {
  // Everything the helpers fill is made here, on the scan's own thread, so that its memory comes
  // from the scan's heap and goes back to it, not to a heap of each helper's own.
  const size_t bytes = size_t(recordsPerBlock_ * len_);
  for (Slot& s : slots_) s.block.matches.reserve(size_t(recordsPerBlock_));
  for (Slot& s : slots_) s.block.keyHits.reserve(size_t(recordsPerBlock_));
  for (Slot& s : slots_) s.block.runs.reserve(size_t(recordsPerBlock_));
  auto reserveKeys = [&](Buffers& b) {
    if (!withKeys_) return;
    b.keyBytes.reserve(bytes);
    b.keyScratch.reserve(size_t(recordsPerBlock_));
  };
  own_.bytes.resize(bytes);
  reserveKeys(own_);
  buffers_.resize(size_t(threads));
  scratch_.resize(size_t(threads));
  for (int h = 0; h < threads; ++h) {
    buffers_[size_t(h)].bytes.resize(bytes);
    reserveKeys(buffers_[size_t(h)]);
    scratch_[size_t(h)].matches.reserve(size_t(recordsPerBlock_));
    scratch_[size_t(h)].keyHits.reserve(size_t(recordsPerBlock_));
    scratch_[size_t(h)].runs.reserve(size_t(recordsPerBlock_));
  }
  threads_.reserve(size_t(threads));
  for (int h = 0; h < threads; ++h) {
    try {
      threads_.emplace_back([this, h](std::stop_token stop) { Work(stop, h); });
    } catch (const std::system_error&) {
      // No room for another thread (a limit on the address space or the processes): the scan goes
      // on with the helpers it has, and reads the blocks none has begun itself.
      break;
    }
  }
  std::lock_guard lock(mutex_);
  helpers_ = int(threads_.size());
}

BlockPrefetch::~BlockPrefetch() {
  for (std::jthread& t : threads_) t.request_stop();
  work_.notify_all();
}

void BlockPrefetch::StartAt(int64_t r) {
  ++generation_;
  base_ = r;
  taken_ = handedOut_ = 0;
  endBlock_ = -1;
  for (Slot& s : slots_) s.index = -1;
  work_.notify_all();
}

void BlockPrefetch::Take(int64_t r, FilteredBlock& out) {
  std::unique_lock lock(mutex_);
  const int64_t size = int64_t(slots_.size());
  for (;;) {
    int64_t k = r >= base_ ? (r - base_) / recordsPerBlock_ : -1;
    // Behind the blocks in hand (a scan that wraps), far beyond them, or past the block the file
    // ended in (it may have grown since): the helpers start again at r.
    if (k < taken_ || k >= handedOut_ + size || (endBlock_ >= 0 && k > endBlock_)) {
      StartAt(r);
      k = 0;
    }
    if (k > taken_) {  // the blocks before r are not wanted
      taken_ = k;
      handedOut_ = std::max(handedOut_, k);
      work_.notify_all();
    }
    if (handedOut_ == k) {
      // No helper has got to it (they may be slow to start, or waiting for the processor on a
      // busy machine): the scan reads it itself rather than wait.
      handedOut_ = k + 1;
      lock.unlock();
      Fill(base_ + k * recordsPerBlock_, out, own_);
      lock.lock();
      if (out.error || out.got < out.asked) endBlock_ = endBlock_ < 0 ? k : std::min(endBlock_, k);
      taken_ = k + 1;
      if (waiting_ == helpers_) work_.notify_one();
      break;
    }
    Slot& slot = slots_[size_t(k % size)];
    ready_.wait(lock, [&] { return slot.index == k || (endBlock_ >= 0 && k > endBlock_); });
    if (slot.index != k) continue;  // the file ended before the block: look at r afresh
    std::swap(out, slot.block);
    slot.index = -1;
    taken_ = k + 1;
    // Its slot is free for the next block: a helper still reading takes it when done.
    if (waiting_ == helpers_) work_.notify_one();
    break;
  }
  lock.unlock();
  if (out.error) std::rethrow_exception(out.error);
}

void BlockPrefetch::Fill(int64_t first, FilteredBlock& block, Buffers& buffers) const {
  std::vector<char>& bytes = buffers.bytes;
  block.first = first;
  block.asked = bytes.size();
  block.got = 0;
  block.matches.clear();
  block.keyHits.clear();
  block.error = nullptr;
  block.fromMarks = false;
  try {
    block.fromMarks =
        withKeys_ && MarksFromIndex(keys_, first, bytes.size(), len_, block.matches, block.got);
    if (!block.fromMarks) {
      block.got = reader_.Read(first, bytes.data(), bytes.size());
      filter_.FindAll(bytes.data(), block.got - block.got % size_t(len_), block.matches);
    }
    const size_t whole = block.got - block.got % size_t(len_);
    if (withKeys_) {
      FilterKeys(keys_, first, int64_t(whole) / len_, buffers.keyBytes, buffers.keyScratch,
                 block.keyHits, block.matches, len_);
      EntryRuns(keys_, block.matches, block.keyHits, len_, block.runs);
    }
  } catch (...) {
    block.error = std::current_exception();
  }
}

void BlockPrefetch::Work(const std::stop_token& stop, int helper) {
  FilteredBlock& scratch = scratch_[size_t(helper)];
  Buffers& bytes = buffers_[size_t(helper)];
  const int64_t size = int64_t(slots_.size());
  std::unique_lock lock(mutex_);
  for (;;) {
    // A block is read when its slot is free and the file has not been seen to end before it.
    auto free = [&] {
      return handedOut_ < taken_ + size && (endBlock_ < 0 || handedOut_ <= endBlock_);
    };
    ++waiting_;
    const bool go = work_.wait(lock, stop, free);
    --waiting_;
    if (!go) return;
    const int64_t index = handedOut_++, generation = generation_;
    if (waiting_ > 0 && free()) work_.notify_one();
    const int64_t first = base_ + index * recordsPerBlock_;
    lock.unlock();
    Fill(first, scratch, bytes);
    lock.lock();
    if (generation != generation_) continue;  // the scan started again elsewhere meanwhile
    const bool last = scratch.error || scratch.got < scratch.asked;
    if (last) endBlock_ = endBlock_ < 0 ? index : std::min(endBlock_, index);
    if (index >= taken_) {
      Slot& slot = slots_[size_t(index % size)];
      std::swap(slot.block, scratch);
      slot.index = index;
    }
    ready_.notify_one();
  }
}

}  // namespace ravelo
