/*
 * Narrows a search to the granules, runs of granule_ consecutive records, that may hold a text, by
 * hashing its trigrams to rows of bits in the index file. Open checks the file's layout and loads
 * its segment directory. Ask then turns a text into the rows it needs, Read narrows one segment's
 * granules by them, and Result hands the bits left over to CandidateRecords, which walks them as
 * record numbers. A candidate may still hold no match, so a caller has to look at its records.
 * Damage found in a row block widens the answer and does not fail the search.
 */
#include "records/search_index.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "console/console.h"
#include "records/companion_file.h"
#include "records/search_index_layout.h"
#include "ui/layout.h"

namespace ravelo {

using namespace index_layout;

namespace {

constexpr size_t kTrailerSize = CompanionTrailerSize(kTrailerWords);
// The words of candidates that RunEnd walks at most: 64 × 64 granules.
constexpr size_t kLongestRun = 64;

}  // namespace

// Records count from 1 and granules from 0. With granules of 4 records, record 6 is in granule 1:
// if that is a candidate the answer is 6 itself, and if the next candidate is granule 3 it is 13,
// its first record. INT64_MAX means none is left.
int64_t CandidateRecords::NextFrom(int64_t record) const {
  record = std::max<int64_t>(record, 1);
  if (record > lines_) return INT64_MAX;
  const int64_t g = (record - 1) / granule_;
  size_t w = size_t(g >> 6);
  // Clears the granules below g, so that the lowest bit left is the answer.
  uint64_t word = bits_[w] & (~uint64_t(0) << (g & 63));
  while (word == 0) {
    if (++w == bits_.size()) return INT64_MAX;
    word = bits_[w];
  }
  const int64_t found = int64_t(w) * 64 + std::countr_zero(word);
  return found == g ? record : found * granule_ + 1;
}

// The mirror of NextFrom, with 0 for none. From record 6 with granules of 4, when only granule 0
// is a candidate, the answer is 4, that granule's last record.
int64_t CandidateRecords::PreviousFrom(int64_t record) const {
  record = std::min(record, lines_);
  if (record < 1) return 0;
  const int64_t g = (record - 1) / granule_;
  size_t w = size_t(g >> 6);
  uint64_t word = bits_[w] & (~uint64_t(0) >> (63 - (g & 63)));
  while (word == 0) {
    if (w == 0) return 0;
    word = bits_[--w];
  }
  const int64_t found = int64_t(w) * 64 + 63 - std::countl_zero(word);
  return found == g ? record : (found + 1) * granule_;
}

// A record that is no candidate is returned as it is, an empty run. The end is one past the run
// and may come short of the true end in a long stretch, so a caller must ask again from there.
int64_t CandidateRecords::RunEnd(int64_t record) const {
  record = std::max<int64_t>(record, 1);
  if (record > lines_) return lines_ + 1;
  const int64_t g = (record - 1) / granule_;
  if (!Has(g)) return record;
  // The first granule after g that is no candidate, a word at a time; a long stretch ends at
  // kLongestRun words, as a caller takes the next one as it took this.
  size_t w = size_t(g >> 6);
  uint64_t word = ~bits_[w] & (~uint64_t(0) << (g & 63));
  for (size_t taken = 0; word == 0 && taken < kLongestRun; ++taken) {
    if (++w == bits_.size()) return lines_ + 1;
    word = ~bits_[w];
  }
  const int64_t end = int64_t(w) * 64 + (word == 0 ? 0 : std::countr_zero(word));
  // The last granule may be partly filled: 10 records in granules of 4 would end at 13, and the
  // cut makes it 11.
  return std::min(end * granule_ + 1, lines_ + 1);
}

// Counts granules, not records.
int64_t CandidateRecords::Count() const {
  int64_t n = 0;
  for (uint64_t w : bits_) n += std::popcount(w);
  return n;
}

// Closes the file only when this object opened it, and swallows the error, since a destructor must
// not throw.
SearchIndex::~SearchIndex() {
  if (!usable_ || !opened_) return;
  try {
    con_.CloseFile(kIndexFile);
  } catch (const ConsoleError&) {
  }
}

void SearchIndex::Close() {
  if (usable_ && opened_ && con_.IsOpen(kIndexFile)) con_.CloseFile(kIndexFile);
  usable_ = false;
  segments_.clear();
}

bool SearchIndex::Open() {
  Close();
  // Taken after Close, so that a file still open here is one somebody else opened, which this
  // object then leaves open when it closes.
  opened_ = !con_.IsOpen(kIndexFile);
  const CompanionTrailer t = OpenCompanion(con_, kIndexFile, kIndexFileName, kMagic, kTrailerWords);
  if (t.state != CompanionTrailer::State::kSealed) return false;
  lines_ = t.words[0];
  granule_ = t.words[1];
  segmentSize_ = t.words[2];
  hashes_ = t.words[3] & 0xFF;
  const uint64_t largest = t.words[3] >> 8;
  const uint64_t directoryAt = t.words[4], count = t.words[5];
  marksAt_ = t.words[7];
  recordBytes_ = t.records.size;
  // Every number is checked before it is used: granule_ is divided by below, and a segmentSize_
  // that is a multiple of 64 lets each segment start on a whole word of a query's bits.
  bool fits = lines_ == uint64_t(t.records.size / kRecordLength) && granule_ >= 1 &&
              granule_ <= (1 << 16) && segmentSize_ >= 64 && segmentSize_ % 64 == 0 &&
              segmentSize_ <= (1 << 20) && hashes_ >= 1 && hashes_ <= kMostHashes &&
              largest == kMaxBitsLog;
  const uint64_t granules = fits ? (lines_ + granule_ - 1) / granule_ : 0;
  // The bound on count comes before its multiplication by 16, so that a damaged count cannot
  // overflow into a sum that fits.
  fits = fits && count == (granules + segmentSize_ - 1) / segmentSize_ &&
         directoryAt <= uint64_t(t.size) && count <= uint64_t(t.size) / 16 &&
         directoryAt + count * 16 + kTrailerSize == uint64_t(t.size);
  std::string directory;
  if (fits) {
    directory.resize(count * 16);
    fits = con_.ReadRecordBytes(kIndexFile, int64_t(directoryAt) + 1, directory.data(),
                                directory.size()) == directory.size() &&
           CompanionCheck(directory) == t.words[6];
  }
  // Each segment where the one before it ends, whole, and the last where the directory starts.
  uint64_t at = 0;
  for (uint64_t i = 0; fits && i < count; ++i) {
    const uint64_t where = GetWord(directory.data() + 16 * i);
    const uint64_t shape = GetWord(directory.data() + 16 * i + 8);
    const Segment s{where, uint32_t(shape), uint32_t(shape >> 32)};
    // Only the last segment may be short: 150 granules in segments of 64 make 64, 64 and 22.
    const uint64_t wanted = i + 1 < count ? segmentSize_ : granules - i * segmentSize_;
    fits = s.at == at && s.granules == wanted && s.bits >= kMinBits && s.bits <= kMaxBits;
    at += SegmentBytes(s.bits, s.granules);
    segments_.push_back(s);
  }
  // The marks between the segments and the directory.
  if (!fits || at != marksAt_ || marksAt_ + MarksBytes(lines_) != directoryAt) {
    segments_.clear();
    con_.CloseFile(kIndexFile);
    return false;
  }
  usable_ = true;
  return true;
}

// Only a query that answers may be read or turned into a result, as the others have no bits. All
// granules start as candidates, so a segment never read rules nothing out.
SearchIndex::Query SearchIndex::Ask(std::string_view folded) {
  Query q;
  q.index_ = this;
  // A text that crosses a record's end is no text of one record's keys: the scan decides it.
  q.answers_ = usable_ && folded.size() >= 3 && folded.find('\n') == std::string_view::npos;
  if (!q.answers_) return q;
  uint32_t trigram = 0;
  for (size_t i = 0; i < folded.size(); ++i) {
    // The mask drops the oldest byte: "ABCD" gives ABC and then BCD, each with hashes_ bits.
    trigram = (trigram << 8 | uint8_t(folded[i])) & 0xFFFFFF;
    if (i < 2) continue;
    const uint64_t h = TrigramHash(trigram);
    for (uint32_t k = 0; k < hashes_; ++k) q.wanted_.push_back(HashBit(h, k));
  }
  const uint64_t granules = (lines_ + granule_ - 1) / granule_;
  q.bits_.assign(size_t((granules + 63) / 64), ~uint64_t(0));
  q.read_.assign(segments_.size(), false);
  return q;
}

// Keeps a granule only when its bit is set in every wanted row. It starts the segment afresh, so
// reading it again is harmless, but block_ is shared by the index's queries, which therefore
// cannot read at the same time.
SearchIndex::Query::SegmentRead SearchIndex::Query::Read(size_t n) {
  SearchIndex& x = *index_;
  const Segment& s = x.segments_[n];
  std::vector<uint32_t> rows;
  for (uint32_t b : wanted_) rows.push_back(FoldedBit(b, s.bits));
  // Folding can bring different bits to the same row. Sorted and made unique, each row is taken
  // once and the file is read forwards.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  const size_t words = RowWords(s.granules), perBlock = BlockRows(words);
  const size_t blockBytes = BlockBytes(words);
  const size_t first = n * size_t(x.segmentSize_ / 64);
  uint64_t* const acc = bits_.data() + first;
  std::fill(acc, acc + words, ~uint64_t(0));
  x.block_.resize(blockBytes);
  for (uint32_t r : rows) {
    const uint64_t block = r / perBlock;
    const bool read = x.con_.ReadRecordBytes(kIndexFile, int64_t(s.at + block * blockBytes) + 1,
                                             x.block_.data(), blockBytes) == blockBytes;
    // A block that does not hold what was written lets every granule of its segment through.
    if (!read || GetWord(x.block_.data() + blockBytes - 8) !=
                     BlockCheck(x.block_.data(), blockBytes - 8, BlockSeed(n, block))) {
      // Undoes the narrowing of the earlier rows too: too many candidates only cost time, while a
      // granule wrongly ruled out would lose a match.
      std::fill(acc, acc + words, ~uint64_t(0));
      break;
    }
    const char* row = x.block_.data() + (r % perBlock) * words * 8;
    uint64_t any = 0;
    for (size_t w = 0; w < words; ++w) {
      uint64_t v;
      std::memcpy(&v, row + w * 8, 8);
      acc[w] &= v;
      any |= acc[w];
    }
    // No later row can bring a granule back.
    if (any == 0) break;
  }
  // Clears the bits past the last granule, which would be counted below and later walked as
  // records that do not exist: 70 granules leave 6 bits in the second word.
  if (s.granules % 64 != 0) acc[words - 1] &= (uint64_t(1) << (s.granules % 64)) - 1;
  read_[n] = true;
  int64_t count = 0;
  for (size_t w = 0; w < words; ++w) count += std::popcount(acc[w]);
  return {count, int64_t(s.granules), first, words};
}

CandidateRecords SearchIndex::Query::Result() && {
  const SearchIndex& x = *index_;
  // The last segment's granules past the lines stay clear, as a read leaves them.
  for (size_t n = 0; n < read_.size(); ++n) {
    const Segment& s = x.segments_[n];
    // Read has already trimmed the segments it took, and full words have nothing to trim.
    if (read_[n] || s.granules % 64 == 0) continue;
    const size_t last = n * (x.segmentSize_ / 64) + RowWords(s.granules) - 1;
    bits_[last] &= (uint64_t(1) << (s.granules % 64)) - 1;
  }
  return CandidateRecords(int64_t(x.lines_), int64_t(x.granule_), std::move(bits_));
}

IndexMarks SearchIndex::Marks() {
  IndexMarks m;
  if (!usable_) return m;
  m.bytes_ = con_.SharedRecordReader(kIndexFile);
  m.at_ = marksAt_;
  m.lines_ = lines_;
  m.recordBytes_ = recordBytes_;
  m.usable_ = true;
  return m;
}

// Appends the marked records as distances from first, in rising order. Every block is checked
// before the first is appended, so a false return leaves out as it was. An empty range, or one
// past the last record, succeeds with nothing added.
bool IndexMarks::Read(int64_t first, int64_t count, std::vector<uint32_t>& out) const {
  if (!usable_ || first < 1 || count < 1) return usable_ && count < 1;
  const uint64_t last = std::min<uint64_t>(uint64_t(first + count - 1), lines_);
  if (uint64_t(first) > last) return true;
  const uint64_t words = MarkWords(lines_);
  const uint64_t fromBlock = (uint64_t(first) - 1) / 64 / kMarkBlockWords;
  const uint64_t toBlock = (last - 1) / 64 / kMarkBlockWords;
  constexpr uint64_t kWholeBlock = kMarkBlockWords * 8 + 8;
  // The blocks in one read; the last of the file may hold fewer words.
  const uint64_t start = at_ + fromBlock * kWholeBlock;
  const uint64_t end = std::min(at_ + (toBlock + 1) * kWholeBlock, at_ + MarksBytes(lines_));
  // One buffer a thread, so that threads reading at once do not share it.
  thread_local std::string blocks;
  blocks.resize(size_t(end - start));
  if (bytes_.Read(int64_t(start) + 1, blocks.data(), blocks.size()) != blocks.size()) return false;
  for (uint64_t b = fromBlock; b <= toBlock; ++b) {
    const char* block = blocks.data() + (b - fromBlock) * kWholeBlock;
    // The check follows a block's last word directly, so in a shorter last block it lies earlier.
    const size_t inBlock = size_t(std::min<uint64_t>(kMarkBlockWords, words - b * kMarkBlockWords));
    if (GetWord(block + inBlock * 8) != BlockCheck(block, inBlock * 8, BlockSeed(kMarksSeed, b)))
      return false;
  }
  for (uint64_t w = (uint64_t(first) - 1) / 64; w <= (last - 1) / 64; ++w) {
    const uint64_t b = w / kMarkBlockWords;
    uint64_t bits =
        GetWord(blocks.data() + (b - fromBlock) * kWholeBlock + (w % kMarkBlockWords) * 8);
    // Only the records asked for.
    const uint64_t wordFirst = w * 64 + 1;
    // For records 70 to 100 the word starts at record 65: this clears the 5 bits before 70, and
    // the next line the 28 after 100.
    if (wordFirst < uint64_t(first)) bits &= ~uint64_t(0) << (uint64_t(first) - wordFirst);
    if (wordFirst + 63 > last) bits &= ~uint64_t(0) >> (wordFirst + 63 - last);
    for (; bits != 0; bits &= bits - 1) {
      const uint64_t record = wordFirst + uint64_t(std::countr_zero(bits));
      out.push_back(uint32_t(record - uint64_t(first)));
    }
  }
  return true;
}

// No value means the index cannot decide, as for a text under three bytes, and not that nothing
// matches.
std::optional<CandidateRecords> SearchIndex::Candidates(std::string_view folded) {
  Query q = Ask(folded);
  if (!q.Answers()) return std::nullopt;
  for (size_t n = 0; n < segments_.size(); ++n) q.Read(n);
  return std::move(q).Result();
}

}  // namespace ravelo
