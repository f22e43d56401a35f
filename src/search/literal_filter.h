// Finds a few literals in a block of bytes at once, the way a multi-pattern grep does: each
// literal's first bytes are looked up by their two halves (nibbles) in small tables, 32 bytes at a
// time (Hyperscan's "Teddy"), and only the places that pass are compared whole. A caseless
// literal matches every spelling that folds to it (charset/fold.h): "muller" matches "MÜLLER".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ravelo {

class LiteralFilter {
 public:
  // kScalar looks at one place at a time even where the processor has AVX2: the two ways must
  // find the same places.
  enum class Stride { kWidest, kScalar };
  explicit LiteralFilter(Stride stride = Stride::kWidest) : stride_(stride) {}

  // literal: folded when caseless (it is folded here too). id, 0 to 31: handed back with each
  // match.
  void Add(std::string_view literal, bool caseless, int id);
  bool Empty() const { return literals_.empty(); }

  // The first place at or after from where a literal occurs whole within data[0, size), with the
  // ids of all that occur there as bits (1 << id); size when there is none.
  size_t Next(const char* data, size_t size, size_t from, uint32_t& ids) const;

 private:
  static constexpr int kBuckets = 8;
  static constexpr size_t kWidth = 3;  // bytes of each literal looked up before a comparison
  struct Literal {
    std::string text;
    bool caseless;
    int id;
  };
  void Build();
  bool Whole(const Literal& l, const char* at, size_t rest) const;
  uint8_t Buckets(const char* data, size_t size, size_t pos) const;
  size_t NextCandidate(const char* data, size_t size, size_t from, uint8_t& buckets) const;

  Stride stride_;
  std::vector<Literal> literals_;
  std::array<std::vector<int>, kBuckets> inBucket_;
  size_t width_ = kWidth;  // kWidth, or the shortest literal's length when shorter
  // lo_[i][n]: the buckets whose literals may have an ASCII byte, or a byte of their own above
  // ASCII, with low nibble n at offset i; hi_ the same for the high nibble. The accented bytes
  // that fold to a literal's letter are left out of them, since their nibbles would let through
  // many ASCII bytes: a place with a byte above ASCII is judged by exact_ instead.
  alignas(32) uint8_t lo_[kWidth][16] = {};
  alignas(32) uint8_t hi_[kWidth][16] = {};
  // exact_[i][b]: the buckets whose literals may have byte b at offset i.
  uint8_t exact_[kWidth][256] = {};
};

}  // namespace ravelo
