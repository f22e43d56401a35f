#include <algorithm>
#include <cstring>

#include "console/console.h"
#include "records/companion_file.h"
#include "records/search_index.h"
#include "records/search_index_layout.h"
#include "ui/layout.h"

namespace ravelo {

using namespace index_layout;

namespace {

constexpr size_t kSegmentWords = (kIndexSegment + 63) / 64;
// Written once this much is gathered.
constexpr size_t kFlushAt = 1 << 16;
static_assert(kIndexSegment % 64 == 0, "a segment's groups fill its rows' words");
constexpr size_t kSignatureWords = kMaxBits / 64;

// a[j] bit g becomes what a[g] bit j was: 64 signatures of 64 bits turned into 64 rows.
void Transpose64(uint64_t* a) {
  uint64_t m = 0x00000000FFFFFFFFULL;
  for (int j = 32; j != 0; j >>= 1, m ^= (m << j)) {
    for (int k = 0; k < 64; k = ((k | j) + 1) & ~j) {
      const uint64_t t = ((a[k] >> j) ^ a[k | j]) & m;
      a[k | j] ^= t;
      a[k] ^= t << j;
    }
  }
}

}  // namespace

SearchIndexWriter::SearchIndexWriter(Console& con)
    : con_(con),
      group_(kMaxBits),
      signatures_(size_t(64) * kSignatureWords),
      segment_(size_t(kMaxBits) * kSegmentWords) {}

SearchIndexWriter::~SearchIndexWriter() = default;

void SearchIndexWriter::Add(std::string_view recordKeys, bool entryMark) {
  if (lines_ % 64 == 0) marks_.push_back(0);
  if (entryMark) marks_.back() |= uint64_t(1) << (lines_ % 64);
  if (lines_ % kIndexGranule == 0) ++segmentGranules_;
  // The granule's signature, a bit a trigram hash, in a table small enough to stay in the
  // nearest cache; turned into the group's rows once the group is whole.
  uint64_t* signature = signatures_.data() + size_t((segmentGranules_ - 1) & 63) * kSignatureWords;
  // The trigrams of the bytes the keys file holds: a line feed in a key is written as a blank.
  uint32_t trigram = 0;
  size_t seen = 0;
  for (char ch : recordKeys) {
    const uint8_t c = ch == '\n' ? uint8_t(' ') : uint8_t(ch);
    trigram = (trigram << 8 | c) & 0xFFFFFF;
    if (++seen < 3) continue;
    const uint64_t h = TrigramHash(trigram);
    for (uint32_t i = 0; i < kHashes; ++i) {
      const uint32_t b = HashBit(h, i);
      signature[b / 64] |= uint64_t(1) << (b % 64);
    }
  }
  segmentBytes_ += recordKeys.size() + 1;
  ++lines_;
  if (lines_ % kIndexGranule != 0) return;
  if (segmentGranules_ % 64 == 0) EndGroup();
  if (segmentGranules_ == kIndexSegment) EndSegment();
}

void SearchIndexWriter::EndGroup() {
  // The group's 64 granules are one word of each row: bit g of row b is bit b of granule g's
  // signature, 64 rows at a time by a transpose.
  uint64_t square[64];
  for (size_t w = 0; w < kSignatureWords; ++w) {
    for (size_t g = 0; g < 64; ++g) square[g] = signatures_[g * kSignatureWords + w];
    Transpose64(square);
    for (size_t j = 0; j < 64; ++j) group_[w * 64 + j] = square[j];
  }
  std::fill(signatures_.begin(), signatures_.end(), 0);
  // The group is moved into the segment's rows once.
  const size_t word = size_t(segmentGranules_ - 1) / 64;
  for (size_t b = 0; b < kMaxBits; ++b) {
    segment_[b * kSegmentWords + word] = group_[b];
    group_[b] = 0;
  }
}

void SearchIndexWriter::EndSegment() {
  if (segmentGranules_ % 64 != 0) EndGroup();
  const uint64_t segment = directory_.size() / 2;
  const uint32_t bits = SegmentBits(segmentBytes_, uint64_t(segmentGranules_));
  const size_t words = RowWords(uint64_t(segmentGranules_));
  const size_t rows = BlockRows(words);
  // The whole signature's rows folded into the segment's in place: a row folds into one at or
  // before it, and each row is read before it is written.
  uint32_t last = UINT32_MAX;
  for (uint32_t b = 0; b < kMaxBits; ++b) {
    const uint32_t to = FoldedBit(b, bits);
    uint64_t* into = segment_.data() + size_t(to) * kSegmentWords;
    const uint64_t* from = segment_.data() + size_t(b) * kSegmentWords;
    for (size_t w = 0; w < words; ++w) into[w] = to == last ? into[w] | from[w] : from[w];
    last = to;
  }
  // Written a block at a time, the last block's rows past the segment's bits empty.
  std::string out;
  const std::vector<uint64_t> empty(words);
  for (uint32_t first = 0; first < bits; first += uint32_t(rows)) {
    const size_t start = out.size();
    for (uint32_t r = first; r < first + rows; ++r) {
      const uint64_t* row = r < bits ? segment_.data() + size_t(r) * kSegmentWords : empty.data();
      out.append(reinterpret_cast<const char*>(row), words * 8);
    }
    PutWord(out,
            BlockCheck(out.data() + start, out.size() - start, BlockSeed(segment, first / rows)));
    if (out.size() >= kFlushAt) {
      Emit(out);
      out.clear();
    }
  }
  Emit(out);
  directory_.push_back(offset_);
  directory_.push_back(uint64_t(bits) | uint64_t(segmentGranules_) << 32);
  offset_ += SegmentBytes(bits, uint64_t(segmentGranules_));
  std::fill(segment_.begin(), segment_.end(), 0);
  segmentGranules_ = 0;
  segmentBytes_ = 0;
}

void SearchIndexWriter::Emit(std::string_view bytes) {
  if (keepWrites_)
    kept_ += bytes;
  else
    con_.AppendBytes(kIndexBuildFile, bytes);
}

void SearchIndexWriter::WritePending() {
  con_.AppendBytes(kIndexBuildFile, kept_);
  kept_.clear();
}

void SearchIndexWriter::Finish(const FileStamp& records) {
  if (segmentGranules_ > 0) EndSegment();
  WritePending();
  const uint64_t marksAt = offset_;
  std::string marks;
  for (size_t first = 0; first < marks_.size(); first += kMarkBlockWords) {
    const size_t start = marks.size();
    for (size_t w = first; w < std::min(marks_.size(), first + kMarkBlockWords); ++w)
      PutWord(marks, marks_[w]);
    PutWord(marks, BlockCheck(marks.data() + start, marks.size() - start,
                              BlockSeed(kMarksSeed, first / kMarkBlockWords)));
  }
  con_.AppendBytes(kIndexBuildFile, marks);
  offset_ += marks.size();
  std::string directory;
  for (uint64_t w : directory_) PutWord(directory, w);
  const uint64_t segments = directory_.size() / 2;
  con_.AppendBytes(kIndexBuildFile,
                   CompanionTail(directory_, kMagic,
                                 {lines_, uint64_t(kIndexGranule), uint64_t(kIndexSegment),
                                  kHashes | kMaxBitsLog << 8, offset_, segments,
                                  CompanionCheck(directory), marksAt},
                                 records));
  group_ = {};
  signatures_ = {};
  segment_ = {};
  marks_ = {};
}

}  // namespace ravelo
