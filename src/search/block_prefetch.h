// Reads and filters the blocks of records ahead of a scan on the machine's other cores, and hands
// them over in file order, so that a scan over them finds what a scan reading alone finds. Only
// whole records are judged, and every literal that counts lies inside one record, so where a block
// begins changes nothing of what is found in it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "files/file_table.h"
#include "search/keys_filter.h"
#include "search/literal_filter.h"

namespace ravelo {

// How a scan spreads over the cores; one program-wide setting, which tests change to put the
// threads to work on small files.
struct ScanSpread {
  int threads = 0;              // helpers beside the scan's own thread; 0: it reads alone
  int64_t blockBytes = 128000;  // records read and filtered at once: about 128 KB stays in cache
  int aloneBlocks = 32;         // blocks read alone first (4 MB): a short scan never starts one
};
// From the machine's cores (one helper fewer than cores, at most 8).
ScanSpread& ProgramScanSpread();

// One block: records first to first + got / record length, and the filter's places in it.
struct FilteredBlock {
  int64_t first = 0;
  size_t got = 0;    // bytes read; fewer than asked for: the file ends in this block
  size_t asked = 0;  // bytes asked for
  std::vector<LiteralFilter::Match> matches;
  // With the keys filtered too: the records whose keys hold a literal, by their place from first.
  std::vector<LiteralFilter::Match> keyHits;
  std::exception_ptr error;  // a read that failed, thrown when the block is taken
  // Whether the records were not read, their marks taken from the index (MarksFromIndex).
  bool fromMarks = false;
  // With the keys: the runs of records between entry marks (EntryRuns).
  std::vector<EntryRun> runs;
};

class BlockPrefetch {
 public:
  // keys, when given: the records' search keys are read and filtered with each block.
  BlockPrefetch(RecordBytesReader reader, const LiteralFilter& filter, int recordLength,
                int64_t blockBytes, int threads, const KeysFilter* keys = nullptr);
  ~BlockPrefetch();
  BlockPrefetch(const BlockPrefetch&) = delete;
  BlockPrefetch& operator=(const BlockPrefetch&) = delete;

  // The block that holds record r: blocks follow one another from the record the helpers were
  // last started at, which is r when r lies behind the blocks in hand or far beyond them.
  // Blocks before r are dropped. A block no helper has begun is read here. Throws what the read
  // of the block threw.
  void Take(int64_t r, FilteredBlock& out);

 private:
  void StartAt(int64_t r);
  void Work(const std::stop_token& stop, int helper);
  // bytes, keyBytes and keyScratch: the reader's memory, reused.
  struct Buffers {
    std::vector<char> bytes;
    std::string keyBytes;
    std::vector<LiteralFilter::Match> keyScratch;
  };
  void Fill(int64_t first, FilteredBlock& block, Buffers& buffers) const;

  const RecordBytesReader reader_;
  const LiteralFilter& filter_;
  const bool withKeys_;
  const KeysFilter keys_;
  const int len_;
  const int64_t recordsPerBlock_;
  std::mutex mutex_;
  std::condition_variable_any work_;   // the helpers wait for a free slot
  std::condition_variable_any ready_;  // the scan waits for its block
  struct Slot {
    FilteredBlock block;
    int64_t index = -1;  // the block it holds, once ready; -1: none
  };
  std::vector<Slot> slots_;  // block k in slot k % size
  int64_t base_ = 1;         // the first record of block 0
  int64_t taken_ = 0;        // blocks before this one are taken or dropped
  int64_t handedOut_ = 0;    // blocks before this one are read or being read
  int64_t endBlock_ = -1;    // the block the file ends in, once read; -1: not yet
  int64_t generation_ = 0;   // counts the starts: a block read before one is dropped
  // Helpers waiting for a free slot, of how many. A wake-up costs the waker more than a block's
  // hand-over: the scan wakes one only when all wait, and a helper that takes a block wakes the
  // next while slots are free, so the waking is done where there is time for it.
  int waiting_ = 0, helpers_ = 0;
  // Each helper's read buffer and the block it fills, made by the scan's own thread.
  std::vector<Buffers> buffers_;
  std::vector<FilteredBlock> scratch_;
  Buffers own_;  // the scan's own buffers, for a block no helper has begun
  std::vector<std::jthread> threads_;
};

}  // namespace ravelo
