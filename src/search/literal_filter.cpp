#include "search/literal_filter.h"

#include <algorithm>
#include <cstring>

#include "charset/fold.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define RAVELO_TEDDY_AVX2 1
#endif

namespace ravelo {

void LiteralFilter::Add(std::string_view literal, bool caseless, int id) {
  literals_.push_back({caseless ? Folded(literal) : std::string(literal), caseless, id});
  Build();
}

void LiteralFilter::Build() {
  width_ = kWidth;
  for (const auto& l : literals_) width_ = std::min(width_, l.text.size());
  std::memset(lo_, 0, sizeof lo_);
  std::memset(hi_, 0, sizeof hi_);
  std::memset(exact_, 0, sizeof exact_);
  for (auto& b : inBucket_) b.clear();
  for (size_t k = 0; k < literals_.size(); ++k) {
    const Literal& l = literals_[k];
    const size_t bucket = k % kBuckets;
    inBucket_[bucket].push_back(int(k));
    const uint8_t bit = uint8_t(1u << bucket);
    for (size_t i = 0; i < width_; ++i) {
      const uint8_t c = uint8_t(l.text[i]);
      for (int v = 0; v < 256; ++v) {
        const bool takes = l.caseless ? kFoldTable[size_t(v)] == c : v == c;
        if (!takes) continue;
        exact_[i][v] |= bit;
        if (v < 0x80 || v == c) {
          lo_[i][v & 15] |= bit;
          hi_[i][v >> 4] |= bit;
        }
      }
    }
  }
}

bool LiteralFilter::Whole(const Literal& l, const char* at, size_t rest) const {
  if (l.text.size() > rest) return false;
  if (!l.caseless) return std::memcmp(at, l.text.data(), l.text.size()) == 0;
  for (size_t i = 0; i < l.text.size(); ++i) {
    if (FoldByte(at[i]) != l.text[i]) return false;
  }
  return true;
}

// The buckets whose literals may start at pos, by the tables.
uint8_t LiteralFilter::Buckets(const char* data, size_t size, size_t pos) const {
  uint8_t b = 0xFF;
  for (size_t i = 0; i < width_; ++i) {
    if (pos + i >= size) return 0;
    b &= exact_[i][uint8_t(data[pos + i])];
  }
  return b;
}

#ifdef RAVELO_TEDDY_AVX2
namespace {

__attribute__((target("avx2"))) inline __m256i Lookup(const uint8_t* lo, const uint8_t* hi,
                                                      __m256i v) {
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i los = _mm256_broadcastsi128_si256(_mm_load_si128((const __m128i*)lo));
  const __m256i his = _mm256_broadcastsi128_si256(_mm_load_si128((const __m128i*)hi));
  const __m256i l = _mm256_shuffle_epi8(los, _mm256_and_si256(v, nibble));
  const __m256i h = _mm256_shuffle_epi8(his, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble));
  return _mm256_and_si256(l, h);
}

// The first place at or after from, with 32 + width bytes after it, whose bytes pass the tables;
// size when none does before the tail, which is left to the caller (it returns the tail's start).
// A place that passes the nibbles, or that has a byte above ASCII, is judged by the exact tables.
__attribute__((target("avx2"))) size_t Stride32(const uint8_t (*lo)[16], const uint8_t (*hi)[16],
                                                const uint8_t (*exact)[256], size_t width,
                                                const char* data, size_t size, size_t from,
                                                uint8_t& buckets, size_t& tail) {
  size_t p = from;
  for (; p + 32 + width <= size + 1; p += 32) {
    __m256i v = _mm256_loadu_si256((const __m256i*)(data + p));
    __m256i r = Lookup(lo[0], hi[0], v);
    __m256i high = v;
    for (size_t i = 1; i < width; ++i) {
      v = _mm256_loadu_si256((const __m256i*)(data + p + i));
      r = _mm256_and_si256(r, Lookup(lo[i], hi[i], v));
      high = _mm256_or_si256(high, v);
    }
    const uint32_t zero =
        uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(r, _mm256_setzero_si256())));
    for (uint32_t lanes = ~zero | uint32_t(_mm256_movemask_epi8(high)); lanes != 0;
         lanes &= lanes - 1) {
      const size_t at = p + size_t(__builtin_ctz(lanes));
      uint8_t b = 0xFF;
      for (size_t i = 0; i < width; ++i) b &= exact[i][uint8_t(data[at + i])];
      if (b) {
        buckets = b;
        return at;
      }
    }
  }
  tail = p;
  return size;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

}  // namespace
#endif

size_t LiteralFilter::NextCandidate(const char* data, size_t size, size_t from,
                                    uint8_t& buckets) const {
  size_t p = from;
#ifdef RAVELO_TEDDY_AVX2
  if (stride_ == Stride::kWidest && HasAvx2()) {
    size_t tail = from;
    const size_t at = Stride32(lo_, hi_, exact_, width_, data, size, from, buckets, tail);
    if (at != size) return at;
    p = tail;
  }
#endif
  for (; p < size; ++p) {
    buckets = Buckets(data, size, p);
    if (buckets) return p;
  }
  return size;
}

size_t LiteralFilter::Next(const char* data, size_t size, size_t from, uint32_t& ids) const {
  ids = 0;
  if (literals_.empty()) return size;
  if (width_ == 0) {  // an empty literal occurs everywhere
    for (const auto& l : literals_) {
      if (Whole(l, data + from, size - from)) ids |= 1u << l.id;
    }
    return from;
  }
  for (size_t pos = from; pos < size; ++pos) {
    uint8_t buckets = 0;
    pos = NextCandidate(data, size, pos, buckets);
    if (pos >= size) break;
    for (int b = 0; b < kBuckets; ++b) {
      if (!(buckets & (1u << b))) continue;
      for (int k : inBucket_[size_t(b)]) {
        const Literal& l = literals_[size_t(k)];
        if (Whole(l, data + pos, size - pos)) ids |= 1u << l.id;
      }
    }
    if (ids) return pos;
  }
  return size;
}

}  // namespace ravelo
