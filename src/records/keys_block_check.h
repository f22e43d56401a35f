// The check that each block of 256 records' keys carries in the keys file's table, shared by its
// writer and its readers: a block changed in place (a line feed lost, a byte flipped), moved to
// another block's place or taken from the keys of another record file fails it.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "files/file_stamp.h"

namespace ravelo::keys_check {

// Each block's entry in the table: where its keys start, then its check.
inline constexpr size_t kEntryBytes = 16;

inline constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
inline constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
inline constexpr uint64_t kPrime3 = 0x165667B19E3779F9ULL;

inline uint64_t Round(uint64_t lane, uint64_t word) {
  return std::rotl(lane + word * kPrime2, 31) * kPrime1;
}

inline uint64_t Mix(uint64_t h) {
  h ^= h >> 33;
  h *= kPrime2;
  h ^= h >> 29;
  h *= kPrime3;
  return h ^ (h >> 32);
}

inline constexpr uint64_t kStripeKeys[8] = {
    0xBE4BA423396CFEB8ULL, 0x1CAD21F72C81017CULL, 0xDB979083E96DD4DEULL, 0x1F67B3B7A4A44072ULL,
    0x78E5C0CC4EE679CBULL, 0x2172FFCC7DD05A82ULL, 0x8E2443F7744608B8ULL, 0x4C263A81E69035E0ULL};

#if defined(__x86_64__)
// Four words to a vector, where the processor has them: the same sums as below.
__attribute__((target("avx2"))) inline void StripesWide(const char* p, size_t whole,
                                                        uint64_t (&acc)[8]) {
  __m256i a[2], key[2];
  for (int v = 0; v < 2; ++v) {
    a[v] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(acc + 4 * v));
    key[v] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kStripeKeys + 4 * v));
  }
  const __m256i step = _mm256_set1_epi64x(int64_t(kPrime2));
  for (size_t i = 0; i < whole; i += 64) {
    for (int v = 0; v < 2; ++v) {
      const __m256i w =
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 32 * size_t(v)));
      const __m256i x = _mm256_xor_si256(w, key[v]);
      const __m256i product = _mm256_mul_epu32(x, _mm256_shuffle_epi32(x, _MM_SHUFFLE(0, 3, 0, 1)));
      a[v] = _mm256_add_epi64(
          a[v], _mm256_add_epi64(product, _mm256_shuffle_epi32(w, _MM_SHUFFLE(1, 0, 3, 2))));
      key[v] = _mm256_add_epi64(key[v], step);
    }
  }
  for (int v = 0; v < 2; ++v) _mm256_storeu_si256(reinterpret_cast<__m256i*>(acc + 4 * v), a[v]);
}

inline bool HasWideVectors() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

// Stripes of 64 bytes into eight accumulators, each taking the product of its word's halves (the
// word keyed) and its neighbour's word, as XXH3 does: no chain of multiplies, and two or four
// words to a vector, so that the check of a block costs a search about what counting its line
// feeds costs. Each stripe has keys of its own, so that stripes that change places change the
// sums too. Returns the bytes taken, a whole number of stripes.
inline size_t Stripes(const char* p, size_t n, uint64_t (&acc)[8]) {
  const size_t whole = n / 64 * 64;
#if defined(__x86_64__)
  if (HasWideVectors()) {
    StripesWide(p, whole, acc);
    return whole;
  }
  __m128i a[4], key[4];
  for (int v = 0; v < 4; ++v) {
    a[v] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + 2 * v));
    key[v] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kStripeKeys + 2 * v));
  }
  const __m128i step = _mm_set1_epi64x(int64_t(kPrime2));
  for (size_t i = 0; i < whole; i += 64) {
    for (int v = 0; v < 4; ++v) {
      const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16 * size_t(v)));
      const __m128i x = _mm_xor_si128(w, key[v]);
      const __m128i product = _mm_mul_epu32(x, _mm_shuffle_epi32(x, _MM_SHUFFLE(0, 3, 0, 1)));
      a[v] = _mm_add_epi64(a[v],
                           _mm_add_epi64(product, _mm_shuffle_epi32(w, _MM_SHUFFLE(1, 0, 3, 2))));
      key[v] = _mm_add_epi64(key[v], step);
    }
  }
  for (int v = 0; v < 4; ++v) _mm_storeu_si128(reinterpret_cast<__m128i*>(acc + 2 * v), a[v]);
#else
  uint64_t tweak = 0;
  for (size_t i = 0; i < whole; i += 64, tweak += kPrime2) {
    for (int k = 0; k < 8; ++k) {
      uint64_t w;
      std::memcpy(&w, p + i + 8 * size_t(k), 8);
      const uint64_t x = w ^ (kStripeKeys[k] + tweak);
      acc[k ^ 1] += w;
      acc[k] += (x & 0xFFFFFFFFULL) * (x >> 32);
    }
  }
#endif
  return whole;
}

// The hash of a block's bytes, seeded with its number.
inline uint64_t BlockHash(const char* p, size_t n, uint64_t block) {
  uint64_t acc[8];
  for (int k = 0; k < 8; ++k) acc[k] = kStripeKeys[k] ^ (block * kPrime1 + uint64_t(k));
  size_t i = Stripes(p, n, acc);
  uint64_t h = uint64_t(n) * kPrime1;
  for (int k = 0; k < 8; ++k) h = Round(h, Mix(acc[k]));
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = Round(h, w);
  }
  for (; i < n; ++i) h = Round(h, uint8_t(p[i]) | 0x100);
  return Mix(h);
}

// What binds the checks to the record file the keys were made with.
inline uint64_t RecordsKey(const FileStamp& records) {
  uint64_t h = kPrime3;
  for (uint64_t w :
       {records.device, records.inode, uint64_t(records.size), uint64_t(records.modified)})
    h = Mix(Round(h, w));
  return h;
}

// The check kept in block's entry: its hash, sealed with the record file's key.
inline uint64_t Seal(uint64_t blockHash, uint64_t recordsKey) {
  return Mix(blockHash ^ recordsKey);
}

}  // namespace ravelo::keys_check
