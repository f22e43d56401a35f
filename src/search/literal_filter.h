// Finds a few literals in a block of bytes at once, the way a multi-pattern grep does: each
// literal's first bytes are looked up by their two halves (nibbles) in small tables, 32 bytes at a
// time (Hyperscan's "Teddy"), and only the places that pass are compared whole. A caseless
// literal matches every spelling that folds to it (charset/fold.h): "muller" matches "MÜLLER".
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ravelo {

class LiteralFilter {
 public:
  // kScalar looks at one place at a time even where the processor has AVX2: the two ways must
  // find the same places.
  enum class Stride { kWidest, kScalar };
  // width: how many bytes of each literal are looked up, 1 to kMaxWidth. Two suit the records,
  // where most bytes are blanks; three suit the search keys, dense with words whose pairs of
  // letters come in many other words.
  explicit LiteralFilter(Stride stride = Stride::kWidest, size_t width = kWidth)
      : stride_(stride), maxWidth_(std::clamp<size_t>(width, 1, kMaxWidth)), width_(maxWidth_) {}
  static constexpr size_t kWidth = 2, kMaxWidth = 3;

  // Where a literal is looked up by its bytes before it is compared whole: at its start, or at the
  // bytes that the directory's text holds least often, as a multi-pattern grep ranks bytes by how
  // common they are, so that the filter stops at few places (a caseless byte counts as common as
  // all the bytes that fold to it together).
  enum class LookUp { kStart, kRarest };
  // literal: folded already when caseless, as the searches fold what they look for once. id, 0 to
  // 63: handed back with each match.
  void Add(std::string_view literal, bool caseless, int id, LookUp lookUp = LookUp::kStart);
  bool Empty() const { return literals_.empty(); }
  // Where kRarest looks a literal up (folded when caseless), from its start, by width bytes.
  static size_t RarestPlace(std::string_view literal, bool caseless, size_t width = kWidth);
  // How often the filter would stop at the literal's bytes looked up there, relative to other
  // literals: the product of its bytes' ranks.
  static double Commonness(std::string_view literal, bool caseless);

  // A place where a literal's looked-up bytes lie, the literal whole around them, with the ids of
  // all such literals there as bits (1 << id). The place is the literal's start unless it is
  // looked up elsewhere.
  struct Match {
    size_t pos;
    uint64_t ids;
  };
  // Appends every such place within data[0, size) to out, in order.
  void FindAll(const char* data, size_t size, std::vector<Match>& out) const;
  // The same for the places from `from` to before `limit` (a literal found there may lie up to
  // size), stopping at the first place after which `enough` holds for the ids of every place this
  // call found; found: those ids. Returns whether it stopped so.
  bool FindUntil(const char* data, size_t size, size_t from, size_t limit, std::vector<Match>& out,
                 uint64_t& found, const std::function<bool(uint64_t)>& enough) const;

 private:
  static constexpr int kBuckets = 8;
  struct Literal {
    std::string text;
    bool caseless;
    int id;
    size_t at;  // where its looked-up bytes start
  };
  void Build();
  void Place(size_t k);  // literal k into the tables
  bool Whole(const Literal& l, const char* data, size_t size, size_t pos) const;
  // The places from `from` to before limit handed to take(pos, buckets) in order, until it
  // returns true; returns whether it did.
  template <class Take>
  bool Scan(const char* data, size_t size, size_t from, size_t limit, Take& take) const;
  uint8_t Buckets(const char* data, size_t size, size_t pos) const;

  Stride stride_;
  size_t maxWidth_;  // the bytes of each literal looked up before a comparison
  std::vector<Literal> literals_;
  std::array<std::vector<int>, kBuckets> inBucket_;
  std::vector<std::string> windows_;  // the looked-up bytes of each bucket, caseless or not
  size_t width_;                      // maxWidth_, or the shortest literal's length when shorter
  // lo_[i][n]: the buckets whose literals may have an ASCII byte, or a byte of their own above
  // ASCII, with low nibble n at offset i; hi_ the same for the high nibble. The accented bytes
  // that fold to a literal's letter are left out of them, since their nibbles would let through
  // many ASCII bytes: a place with a byte above ASCII is judged by exact_ instead.
  alignas(32) uint8_t lo_[kMaxWidth][16] = {};
  alignas(32) uint8_t hi_[kMaxWidth][16] = {};
  // exact_[i][b]: the buckets whose literals may have byte b at offset i.
  uint8_t exact_[kMaxWidth][256] = {};
};

}  // namespace ravelo
