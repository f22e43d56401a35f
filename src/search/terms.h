// The terms of one kind (AND or OR) of the multi-search.
#pragma once

#include <array>
#include <span>
#include <utility>

#include "charset/query.h"

namespace ravelo {

constexpr int kMaxTerms = 20;

// At most kMaxTerms terms, in the order they were typed.
class TermSet {
 public:
  // False, and nothing added, once the set is full.
  bool Add(Query term) {
    if (Full()) return false;
    terms_[size_t(count_++)] = std::move(term);
    return true;
  }
  void Clear() {
    for (Query& t : std::span(terms_).first(size_t(count_))) t = Query();
    count_ = 0;
  }
  int Count() const { return count_; }
  bool Full() const { return count_ == kMaxTerms; }
  std::span<const Query> Used() const { return std::span(terms_).first(size_t(count_)); }

 private:
  std::array<Query, kMaxTerms> terms_{};
  int count_ = 0;
};

}  // namespace ravelo
