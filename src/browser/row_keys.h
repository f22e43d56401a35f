// Where a search hit lies in a row's line as written, by the line's search keys
// (charset/search_keys.h). The first key, the line's own fold, is made here; the spellings after
// it are asked of a helper process, so that the browsing process never makes a romanizer or
// opens the kanji dictionary, which would hold more memory than the whole browser.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "charset/search_keys.h"

namespace ravelo {

// A line as written with its search keys, made once per row when a highlight first needs them.
class RowKeys {
 public:
  explicit RowKeys(std::string_view written) : written_(written) {}

  // Where the keys hold the typed text: the bytes [from, to) of the characters as written that
  // gave it; from == to when they do not, or when only a spelling holds it and no helper
  // answers. A term drops its last blank and what follows it until found, as ShrinkTerm does in
  // a record.
  std::pair<uint32_t, uint32_t> Hit(std::string_view typed, bool shrink);

 private:
  std::pair<uint32_t, uint32_t> HitWhole(std::string_view typed);

  std::string_view written_;
  bool folded_ = false;   // the first key made
  bool asked_ = false;    // the whole keys asked of the helper
  bool spelled_ = false;  // and given
};

// The romanizations of RomanizedPieces(written), made by the same helper, for a hit in the
// record to be shown on the characters as written; false when no helper answers.
bool RomanizedByHelper(std::string_view written, std::vector<std::string>& out);

}  // namespace ravelo
