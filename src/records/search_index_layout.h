// What the index's writer and reader share: the trigram hashes, the size of a segment's rows and
// blocks, and the check that seals each block.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ravelo::index_layout {

static_assert(std::endian::native == std::endian::little, "the rows are written as words");

// Names the hash and the layout: an index of another is never read as this one.
inline constexpr std::string_view kMagic = "RAVELOI3";
// The trailer's own words: lines, granule, segment, hashes, directory offset, segments, check,
// the marks' offset.
inline constexpr size_t kTrailerWords = 8;
inline constexpr uint32_t kHashes = 2;
inline constexpr uint32_t kMostHashes = 4;  // what a hash's bits hold
// A signature is made with kMaxBits bits and folded to a segment's own count: each of its bits
// stands for a run of the whole signature's bits.
inline constexpr int kMaxBitsLog = 13;
inline constexpr uint32_t kMaxBits = uint32_t(1) << kMaxBitsLog;
inline constexpr uint32_t kMinBits = 256;
// A block of rows holds at least this many words, so that the checks of short rows (a small
// directory's) cost little room.
inline constexpr size_t kBlockWords = 32;

// One hash of a trigram; its kHashes bits are slices of its high bits.
inline uint64_t TrigramHash(uint32_t trigram) {
  uint64_t x = (uint64_t(trigram) + 1) * 0x9E3779B97F4A7C15ULL;
  x ^= x >> 29;
  return x * 0xBF58476D1CE4E5B9ULL;
}
inline uint32_t HashBit(uint64_t hash, uint32_t i) {
  return uint32_t(hash >> (64 - kMaxBitsLog * (i + 1))) & (kMaxBits - 1);
}

// The bit of a segment of `bits` bits that stands for bit b of the whole signature.
inline uint32_t FoldedBit(uint32_t b, uint32_t bits) {
  return uint32_t(uint64_t(b) * bits / kMaxBits);
}

// The bits of a segment: 3 for each byte of keys in a granule, so that the index takes under half
// the room of the keys it covers, in steps of 64.
inline uint32_t SegmentBits(uint64_t keysBytes, uint64_t granules) {
  const uint64_t want = granules == 0 ? kMinBits : keysBytes * 3 / granules;
  return uint32_t(std::clamp<uint64_t>(want, kMinBits, kMaxBits) / 64 * 64);
}

inline size_t RowWords(uint64_t granules) {
  return size_t((granules + 63) / 64);
}
inline size_t BlockRows(size_t rowWords) {
  return std::max<size_t>(1, kBlockWords / rowWords);
}
// A block's bytes: its rows, then its check.
inline size_t BlockBytes(size_t rowWords) {
  return BlockRows(rowWords) * rowWords * 8 + 8;
}
inline uint64_t SegmentBytes(uint32_t bits, uint64_t granules) {
  const size_t words = RowWords(granules);
  return uint64_t((bits + BlockRows(words) - 1) / BlockRows(words)) * BlockBytes(words);
}

// The check of a block, seeded with where it belongs, so that a block written in another's place
// fails too.
inline uint64_t BlockCheck(const char* p, size_t n, uint64_t seed) {
  uint64_t h = (seed + 1) * 0x9E3779B97F4A7C15ULL ^ n;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 0xD6E8FEB86659FD93ULL;
    h ^= h >> 32;
  }
  for (; i < n; ++i) h = (h ^ uint8_t(p[i])) * 0x100000001B3ULL;
  return h ^ (h >> 29);
}
inline uint64_t BlockSeed(uint64_t segment, uint64_t block) {
  return segment << 32 | block;
}

// The entry marks: a word for each 64 records (bit i: the record 64 × w + i + 1 holds the mark),
// kMarkBlockWords words a block, each block followed by its check, seeded as a segment of its own
// that no directory can hold.
inline constexpr size_t kMarkBlockWords = 64;
inline constexpr uint64_t kMarksSeed = 0xFFFFFFFF;
inline uint64_t MarkWords(uint64_t lines) {
  return (lines + 63) / 64;
}
inline uint64_t MarksBytes(uint64_t lines) {
  const uint64_t words = MarkWords(lines);
  return words * 8 + (words + kMarkBlockWords - 1) / kMarkBlockWords * 8;
}

}  // namespace ravelo::index_layout
