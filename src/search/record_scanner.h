// Reads the record file ahead of a scan, a block of records at a time, and tells which records
// hold an entry's mark ("NAME:") and which may hold what is searched for, so that the scans read
// record by record only where something can happen. Only whole records are judged: the first
// record that is not whole, the file's end as the scanner met it, is left to the record reads.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "search/block_prefetch.h"
#include "search/keys_filter.h"
#include "search/literal_filter.h"

namespace ravelo {

class Console;
class ScanWatch;

class RecordScanner {
 public:
  // Literal ids of the filter: kMark for the entry mark; every other id is something searched
  // for (the single search has only kHit).
  static constexpr int kMark = 0, kHit = 1;

  // markLength: the length of the kMark literal. keys, when given: what is searched for is looked
  // for in the records' search keys by a filter of its own, and filter finds only the mark.
  RecordScanner(Console& con, int fileNumber, const LiteralFilter& filter, int recordLength,
                size_t markLength = 0, const KeysFilter* keys = nullptr);
  ~RecordScanner();
  // Asked between blocks whether to go on; a stopped scan throws ScanStopped.
  void Watch(ScanWatch* watch) { watch_ = watch; }
  // For a scan that reads the whole file, however soon it finds something (a count): the helpers
  // start with the first block, not after the blocks a short scan reads alone.
  void WholePass() { aloneBlocks_ = 0; }

  // Scans again from this record on (the scans wrap to record 1).
  void Restart(int64_t record);
  // Goes on from record r, at or after the records asked for so far: what lies between is never
  // read.
  void SkipTo(int64_t r);
  // The first record from r on that holds the mark, else the end record.
  int64_t NextMark(int64_t r);
  // The first record from r on that holds a literal other than the mark, else the end record;
  // looks no further than limit (a record number) and returns limit when it found nothing before
  // it.
  int64_t NextHit(int64_t r, int64_t limit);
  // The entry opened by the mark at record `mark`: returns the record that closes it (the next
  // mark, else the end record) and sets ids to the ids (as bits) of the literals other than the
  // mark that occur in its records. Forgets what lies before the mark.
  int64_t EntryEnd(int64_t mark, uint64_t& ids);
  // The first record that is not whole, and the file's length in bytes there; 0 until the scan
  // has got there.
  int64_t EndRecord() const { return end_; }
  int64_t EndBytes() const { return endBytes_; }
  // Whether the file still ends where an earlier scan found EndRecord and EndBytes.
  bool LengthIs(int64_t endRecord, int64_t endBytes);

  // A pass over every entry of the file in turn (a count): hands each to visit as Restart(1),
  // NextMark and EntryEnd give it, the ids being those of the literals other than the mark found
  // in its records, until visit returns false or the file ends (EndRecord, EndBytes are then
  // set). The blocks' places are taken as they come, not kept for the asking.
  using EntryVisit = std::function<bool(int64_t first, int64_t end, uint64_t ids)>;
  void EachEntry(const EntryVisit& visit);

 private:
  void LoadBlock();
  // The filter's places in a block of whole records from record first, from record next_ on.
  void TakeMatches(int64_t first, const std::vector<LiteralFilter::Match>& matches,
                   const std::vector<LiteralFilter::Match>& keyHits);
  void AddHit(int64_t record, uint64_t ids);
  // Where the block that holds record r starts: blocks of keys start where the keys' index has
  // an offset, when the blocks are as long as a whole number of its steps.
  int64_t BlockStart(int64_t r) const;
  void MergeHitsFrom(int64_t r);

  Console& con_;
  const int file_;
  const LiteralFilter& filter_;
  const int len_;
  const size_t markLength_;
  const ScanSpread spread_;
  const bool withKeys_;
  const KeysFilter keys_;
  int64_t blockRecords_;  // records in a block
  std::string block_;
  std::vector<LiteralFilter::Match> matches_;  // the filter's places in the block (memory reused)
  std::vector<LiteralFilter::Match> keyHits_, keyScratch_;
  std::string keyBytes_;
  int64_t blocksAlone_ = 0;                  // blocks read on this thread so far
  int aloneBlocks_;                          // blocks read alone before the helpers start
  std::unique_ptr<BlockPrefetch> prefetch_;  // the other cores, once the scan runs long
  FilteredBlock fetched_;
  ScanWatch* watch_ = nullptr;
  // The places of the block read last, where EachEntry takes them: not kept in marks_ and hits_.
  bool direct_ = false;
  int64_t placesFirst_ = 0;
  const std::vector<LiteralFilter::Match>* places_ = nullptr;
  const std::vector<LiteralFilter::Match>* keyPlaces_ = nullptr;
  const std::vector<EntryRun>* runs_ = nullptr;  // with the keys: the block's runs
  std::vector<EntryRun> ownRuns_;
  int64_t next_ = 1;  // the first record not yet scanned
  int64_t end_ = 0, endBytes_ = 0;
  struct Hit {
    int64_t record;
    uint64_t ids;
  };
  std::deque<int64_t> marks_;  // records from the ones asked for on, in order
  std::deque<Hit> hits_;
};

}  // namespace ravelo
