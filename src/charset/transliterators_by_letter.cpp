#include "charset/transliterators_by_letter.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "charset/transliterators_by_letter_ways.h"

namespace ravelo {

namespace {

// kLetterWayAt, kLetterPool, kLetterFormAt, kLetterEntries: made at build time from ICU itself.
#include <letter_table.inc>  // made in the build folder

using letter_ways::kLetterWays;
static_assert(kLetterTableWays == std::size(kLetterWays));

constexpr uint16_t kApart = 0xFFFE, kFailed = 0xFFFF;

// One way's forms, as the table holds them: its letters' forms, then of each pair (kPairs) or
// of each letter after a first letter and after one further in (kAfterLetter).
class LetterTable {
 public:
  explicit LetterTable(size_t way)
      : way_(kLetterWays[way]), entries_(kLetterEntries + kLetterWayAt[way]) {
    lo_ = way_.letters.front().lo;
    for (const LetterRange& r : way_.letters) {
      lo_ = std::min(lo_, r.lo);
      hi_ = std::max(hi_, r.hi);
    }
    index_.assign(hi_ - lo_ + 1, kNone);
    for (const LetterRange& r : way_.letters)
      for (char32_t c = r.lo; c <= r.hi; ++c) index_[c - lo_] = uint16_t(count_++);
  }

  bool Apply(std::u32string_view word, std::u32string& out) {
    // Every letter first, so that out is left as it was for a word the table cannot take.
    indices_.clear();
    for (char32_t c : word) {
      if (c < lo_ || c > hi_ || index_[c - lo_] == kNone) return false;
      indices_.push_back(index_[c - lo_]);
    }
    const size_t at = out.size();
    const bool ok = way_.model == LetterModel::kPairs ? ByPairs(out) : AfterLetters(out);
    if (!ok) out.resize(at);
    return ok;
  }

 private:
  static constexpr uint16_t kNone = 0xFFFF;

  static bool Append(uint16_t form, std::u32string& out) {
    if (form >= kApart) return false;
    out.append(kLetterPool + kLetterFormAt[form], kLetterPool + kLetterFormAt[form + 1]);
    return true;
  }

  uint16_t Single(size_t k) const { return entries_[indices_[k]]; }
  // kPairs: the pair at k; kAfterLetter: what the letter at k adds after the one before it.
  uint16_t Pair(size_t first, size_t second, bool further) const {
    return entries_[count_ + (further ? count_ * count_ : 0) + indices_[first] * count_ +
                    indices_[second]];
  }

  bool ByPairs(std::u32string& out) const {
    for (size_t k = 0; k < indices_.size();) {
      if (k + 1 < indices_.size()) {
        const uint16_t p = Pair(k, k + 1, false);
        if (p == kFailed) return false;
        if (p != kApart) {
          Append(p, out);
          k += 2;
          continue;
        }
      }
      if (!Append(Single(k), out)) return false;
      ++k;
    }
    return true;
  }

  bool AfterLetters(std::u32string& out) const {
    const size_t at = out.size();
    if (!Append(Single(0), out)) return false;
    for (size_t k = 1; k < indices_.size(); ++k) {
      // Rules that look back see the form made so far: where it ends in no letter, the next
      // letter stands as at a word's start, which the forms after a letter do not say.
      if (k >= 2 && (out.size() == at || !LetterLike(out.back()))) return false;
      if (!Append(Pair(k - 1, k, k >= 2), out)) return false;
    }
    return true;
  }

  static bool LetterLike(char32_t c) {
    return c <= 0x10FFFF &&
           (U_GET_GC_MASK(UChar32(c)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
  }

  const LetterWay& way_;
  const uint16_t* entries_;
  char32_t lo_ = 0, hi_ = 0;
  std::vector<uint16_t> index_;  // of each character from lo_ to hi_, its letter's number
  size_t count_ = 0;
  std::vector<uint16_t> indices_;
};

}  // namespace

std::span<const LetterWay> LetterWays() {
  return kLetterWays;
}

std::span<const size_t> LetterWaysOf(std::string_view id) {
  static const auto byId = [] {
    std::vector<std::pair<std::string_view, std::vector<size_t>>> out;
    for (size_t i = 0; i < std::size(kLetterWays); ++i) {
      auto it = std::find_if(out.begin(), out.end(),
                             [&](const auto& e) { return e.first == kLetterWays[i].id; });
      if (it == out.end()) it = out.insert(out.end(), {kLetterWays[i].id, {}});
      it->second.push_back(i);
    }
    return out;
  }();
  for (const auto& [name, ways] : byId)
    if (name == id) return ways;
  return {};
}

bool TransliterateByLetters(size_t way, std::u32string_view word, std::u32string& out) {
  // One set a thread: the tables' own scratch is a word's letters.
  thread_local std::array<std::unique_ptr<LetterTable>, std::size(kLetterWays)> tables;
  if (way >= tables.size() || word.empty()) return false;
  if (!tables[way]) tables[way] = std::make_unique<LetterTable>(way);
  return tables[way]->Apply(word, out);
}

}  // namespace ravelo
