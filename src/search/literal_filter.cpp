#include "search/literal_filter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "charset/fold.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define RAVELO_TEDDY_AVX2 1
#endif

namespace ravelo {

namespace {

// How often each byte comes in a directory's text, in rough parts per ten thousand: English words
// in small letters, capitals at the starts of names and in the labels, digits, signs, and the
// blanks that pad every record.
double ByteWeight(uint8_t b) {
  static const auto weights = [] {
    std::array<double, 256> w{};
    w.fill(0.5);
    for (int c = 0x80; c < 256; ++c) w[size_t(c)] = 0.2;
    for (int c = 0; c < 0x20; ++c) w[size_t(c)] = 0.1;
    const char* letters = "etaoinsrhldcumfpgwybvkxjqz";
    const double share[] = {100, 70, 65, 62, 60, 60, 55, 52, 40, 35,  33,  28, 25,
                            22,  20, 18, 17, 15, 15, 13, 9,  6,  1.5, 1.2, 1,  0.7};
    for (int k = 0; letters[k] != 0; ++k) {
      w[uint8_t(letters[k])] = share[k];
      w[uint8_t(letters[k] - 32)] = share[k] / 8;
    }
    for (int c = '0'; c <= '9'; ++c) w[size_t(c)] = 5;
    w[' '] = 400;
    w['.'] = w[','] = 10;
    w[':'] = 30;  // every label and most free lines
    w['-'] = 4;
    return w;
  }();
  return weights[b];
}

// How often a literal's byte comes: all the bytes that fold to it together when caseless.
double LiteralByteWeight(uint8_t c, bool caseless) {
  if (!caseless) return ByteWeight(c);
  static const auto folded = [] {
    std::array<double, 256> w{};
    for (int v = 0; v < 256; ++v) w[kFoldTable[size_t(v)]] += ByteWeight(uint8_t(v));
    return w;
  }();
  return folded[c];
}

}  // namespace

namespace {

// A literal shorter than the bytes looked up counts each missing byte as a common one.
double WindowWeight(std::string_view literal, size_t at, size_t width, bool caseless) {
  double weight = 1;
  for (size_t i = at; i < at + width; ++i) {
    weight *= i < literal.size() ? LiteralByteWeight(uint8_t(literal[i]), caseless) : 100;
  }
  return weight;
}

}  // namespace

size_t LiteralFilter::RarestPlace(std::string_view literal, bool caseless, size_t width) {
  size_t best = 0;
  for (size_t at = 1; at + width <= literal.size(); ++at) {
    if (WindowWeight(literal, at, width, caseless) < WindowWeight(literal, best, width, caseless))
      best = at;
  }
  return best;
}

double LiteralFilter::Commonness(std::string_view literal, bool caseless) {
  return WindowWeight(literal, RarestPlace(literal, caseless), kWidth, caseless);
}

void LiteralFilter::Add(std::string_view literal, bool caseless, int id, LookUp lookUp) {
  std::string text(literal);
  const size_t at = lookUp == LookUp::kRarest ? RarestPlace(text, caseless, maxWidth_) : 0;
  literals_.push_back({std::move(text), caseless, id, at});
  const Literal& l = literals_.back();
  // A shorter literal looks up fewer bytes of every literal: the tables are made afresh.
  if (literals_.size() == 1 || l.text.size() - l.at < width_) {
    Build();
  } else {
    Place(literals_.size() - 1);
  }
}

void LiteralFilter::Build() {
  width_ = maxWidth_;
  for (const auto& l : literals_) width_ = std::min(width_, l.text.size() - l.at);
  std::memset(lo_, 0, sizeof lo_);
  std::memset(hi_, 0, sizeof hi_);
  std::memset(exact_, 0, sizeof exact_);
  for (auto& b : inBucket_) b.clear();
  windows_.clear();
  for (size_t k = 0; k < literals_.size(); ++k) Place(k);
}

void LiteralFilter::Place(size_t k) {
  const Literal& l = literals_[k];
  // Literals that are looked up by the same bytes share a bucket, so that literals sharing their
  // first bytes (smith, smithson) do not fill every bucket with the same places.
  std::string window(1, l.caseless ? 'c' : 'x');
  window.append(l.text, l.at, width_);
  size_t bucket = size_t(std::find(windows_.begin(), windows_.end(), window) - windows_.begin());
  if (bucket == windows_.size()) windows_.push_back(window);
  bucket %= kBuckets;
  inBucket_[bucket].push_back(int(k));
  const uint8_t bit = uint8_t(1u << bucket);
  for (size_t i = 0; i < width_; ++i) {
    const uint8_t c = uint8_t(l.text[l.at + i]);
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

bool LiteralFilter::Whole(const Literal& l, const char* data, size_t size, size_t pos) const {
  if (pos < l.at || l.text.size() > size - (pos - l.at)) return false;
  const char* at = data + (pos - l.at);
  if (!l.caseless) {
    // Most places differ within a byte or two: a call for each would cost more than the bytes.
    for (size_t i = 0; i < l.text.size(); ++i) {
      if (at[i] != l.text[i]) return false;
    }
    return true;
  }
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

__attribute__((target("avx2"))) inline __m256i Broadcast(const uint8_t* table) {
  return _mm256_broadcastsi128_si256(_mm_load_si128((const __m128i*)table));
}

// The places among the 32 starting at `at` whose bytes pass the nibble tables, or that have a
// byte above ASCII, as bits.
template <size_t W>
__attribute__((target("avx2"))) inline uint32_t Lanes(const __m256i* los, const __m256i* his,
                                                      const char* at) {
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  __m256i r = _mm256_set1_epi8(-1), high = _mm256_setzero_si256();
  for (size_t i = 0; i < W; ++i) {
    const __m256i v = _mm256_loadu_si256((const __m256i*)(at + i));
    const __m256i l = _mm256_shuffle_epi8(los[i], _mm256_and_si256(v, nibble));
    const __m256i h =
        _mm256_shuffle_epi8(his[i], _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble));
    r = _mm256_and_si256(r, _mm256_and_si256(l, h));
    high = _mm256_or_si256(high, v);
  }
  const uint32_t zero =
      uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(r, _mm256_setzero_si256())));
  return ~zero | uint32_t(_mm256_movemask_epi8(high));
}

// Hands each of the places (bits from p on) that the exact tables pass to take, with its buckets.
// Returns true when take did, which ends the scan.
template <size_t W, class Take>
inline bool Judge(const uint8_t (*exact)[256], const char* data, size_t p, uint32_t lanes,
                  Take& take) {
  for (; lanes != 0; lanes &= lanes - 1) {
    const size_t at = p + size_t(__builtin_ctz(lanes));
    uint8_t b = 0xFF;
    for (size_t i = 0; i < W; ++i) b &= exact[i][uint8_t(data[at + i])];
    if (b && take(at, b)) return true;
  }
  return false;
}

// Hands every place from `from` on with 32 + W bytes after it whose bytes pass the tables to take,
// in order, and returns where the tail that is left to the caller starts, or SIZE_MAX once take
// returned true. A place that passes the nibbles, or that has a byte above ASCII, is judged by
// the exact tables. W is a constant so that the tables stay in registers and the lookups are
// unrolled; 64 bytes are looked at between two branches. Nothing from limit on is looked at
// (take is told of places up to 63 bytes past it, and ends the scan there).
template <size_t W, class Take>
__attribute__((target("avx2"))) size_t Stride32(const uint8_t (*lo)[16], const uint8_t (*hi)[16],
                                                const uint8_t (*exact)[256], const char* data,
                                                size_t size, size_t from, size_t limit,
                                                Take& take) {
  __m256i los[W], his[W];
  for (size_t i = 0; i < W; ++i) {
    los[i] = Broadcast(lo[i]);
    his[i] = Broadcast(hi[i]);
  }
  size_t p = from;
  for (; p < limit && p + 64 + W <= size + 1; p += 64) {
    const uint32_t first = Lanes<W>(los, his, data + p);
    const uint32_t second = Lanes<W>(los, his, data + p + 32);
    if ((first | second) == 0) continue;
    if (Judge<W>(exact, data, p, first, take) || Judge<W>(exact, data, p + 32, second, take))
      return SIZE_MAX;
  }
  for (; p < limit && p + 32 + W <= size + 1; p += 32)
    if (Judge<W>(exact, data, p, Lanes<W>(los, his, data + p), take)) return SIZE_MAX;
  return p;
}

// The places among the 32 starting at `at` where the W bytes are those wanted, as bits.
template <size_t W>
__attribute__((target("avx2"))) inline uint32_t ExactLanes(const __m256i* want, const char* at) {
  __m256i r = _mm256_cmpeq_epi8(_mm256_loadu_si256((const __m256i*)at), want[0]);
  for (size_t i = 1; i < W; ++i) {
    const __m256i v = _mm256_loadu_si256((const __m256i*)(at + i));
    r = _mm256_and_si256(r, _mm256_cmpeq_epi8(v, want[i]));
  }
  return uint32_t(_mm256_movemask_epi8(r));
}

// As Stride32, for a lone literal compared as it is: its W looked-up bytes compared at each
// place cost less than the nibble tables, and let through only the places that hold them.
template <size_t W, class Take>
__attribute__((target("avx2"))) size_t ExactStride32(const char* bytes, const char* data,
                                                     size_t size, size_t from, size_t limit,
                                                     Take& take) {
  __m256i want[W];
  for (size_t i = 0; i < W; ++i) want[i] = _mm256_set1_epi8(bytes[i]);
  size_t p = from;
  for (; p < limit && p + 64 + W <= size + 1; p += 64) {
    const uint32_t first = ExactLanes<W>(want, data + p);
    const uint32_t second = ExactLanes<W>(want, data + p + 32);
    if ((first | second) == 0) continue;
    for (uint32_t l = first; l != 0; l &= l - 1)
      if (take(p + size_t(__builtin_ctz(l)), uint8_t(1))) return SIZE_MAX;
    for (uint32_t l = second; l != 0; l &= l - 1)
      if (take(p + 32 + size_t(__builtin_ctz(l)), uint8_t(1))) return SIZE_MAX;
  }
  for (; p < limit && p + 32 + W <= size + 1; p += 32) {
    for (uint32_t l = ExactLanes<W>(want, data + p); l != 0; l &= l - 1)
      if (take(p + size_t(__builtin_ctz(l)), uint8_t(1))) return SIZE_MAX;
  }
  return p;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

}  // namespace
#endif

template <class Take>
bool LiteralFilter::Scan(const char* data, size_t size, size_t from, size_t limit,
                         Take& take) const {
  limit = std::min(limit, size);
  size_t p = from;
  if (literals_.empty() || p >= limit) return false;
  if (width_ == 0) {  // an empty literal occurs everywhere
    for (; p < limit; ++p)
      if (take(p, uint8_t(0xFF))) return true;
    return false;
  }
#ifdef RAVELO_TEDDY_AVX2
  if (stride_ == Stride::kWidest && HasAvx2() && literals_.size() == 1 && !literals_[0].caseless) {
    // The lone literal sits in the first bucket.
    const char* bytes = literals_[0].text.data() + literals_[0].at;
    switch (width_) {
      case 1:
        p = ExactStride32<1>(bytes, data, size, p, limit, take);
        break;
      case 2:
        p = ExactStride32<2>(bytes, data, size, p, limit, take);
        break;
      default:
        p = ExactStride32<3>(bytes, data, size, p, limit, take);
        break;
    }
  } else if (stride_ == Stride::kWidest && HasAvx2()) {
    static_assert(kMaxWidth <= 3);
    switch (width_) {
      case 1:
        p = Stride32<1>(lo_, hi_, exact_, data, size, p, limit, take);
        break;
      case 2:
        p = Stride32<2>(lo_, hi_, exact_, data, size, p, limit, take);
        break;
      default:
        p = Stride32<3>(lo_, hi_, exact_, data, size, p, limit, take);
        break;
    }
  }
  if (p == SIZE_MAX) return true;
#endif
  for (; p < limit; ++p) {
    if (const uint8_t buckets = Buckets(data, size, p); buckets && take(p, buckets)) return true;
  }
  return false;
}

void LiteralFilter::FindAll(const char* data, size_t size, std::vector<Match>& out) const {
  uint64_t found = 0;
  FindUntil(data, size, 0, size, out, found, {});
}

bool LiteralFilter::FindUntil(const char* data, size_t size, size_t from, size_t limit,
                              std::vector<Match>& out, uint64_t& found,
                              const std::function<bool(uint64_t)>& enough) const {
  limit = std::min(limit, size);
  bool enoughFound = false;
  auto take = [&](size_t pos, uint8_t buckets) {
    if (pos >= limit) return true;  // the vector strides look a little past the limit
    uint64_t ids = 0;
    for (int b = 0; b < kBuckets; ++b) {
      if (!(buckets & (1u << b))) continue;
      for (int k : inBucket_[size_t(b)]) {
        const Literal& l = literals_[size_t(k)];
        if (Whole(l, data, size, pos)) ids |= 1ull << l.id;
      }
    }
    if (!ids) return false;
    out.push_back({pos, ids});
    found |= ids;
    enoughFound = enough && enough(found);
    return enoughFound;
  };
  Scan(data, size, from, limit, take);
  return enoughFound;
}

}  // namespace ravelo
