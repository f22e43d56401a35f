/*
 * Romanizes a Han word in two passes over a generated table: the first turns away words that
 * cannot be read character by character, the second appends the readings.
 */
#include "charset/romanize_han.h"

#include <cstddef>
#include <cstdint>

namespace ravelo {

namespace {

#include <han_table.inc>  // made in the build folder

constexpr uint16_t kLeftToIcu = 0xFFFF, kItself = 0xFFFE;

bool table_on = true;

// Rows lie back to back in block order, both block ends included: after a block of 10, the next
// block's third character has row 12.
const uint16_t* RowOf(char32_t c) {
  size_t before = 0;
  for (const auto& b : kHanBlocks) {
    if (c >= b[0] && c <= b[1]) return kHanReadings[before + (c - b[0])];
    before += b[1] - b[0] + 1;
  }
  return nullptr;
}

bool ReadTogether(char32_t left, char32_t right) {
  for (const auto& p : kHanPairs)
    if (p[0] == left && p[1] == right) return true;
  return false;
}

}  // namespace

bool RomanizeHanWord(std::u32string_view word, HanWay way, std::u32string& out) {
  if (!table_on || word.empty()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (!RowOf(word[i])) return false;
    if (i + 1 < word.size() && ReadTogether(word[i], word[i + 1])) return false;
  }
  const size_t at = out.size();
  for (size_t i = 0; i < word.size(); ++i) {
    const uint16_t* row = RowOf(word[i]);
    const uint16_t r = way == HanWay::kAscii   ? row[0]
                       : way == HanWay::kToned ? row[1]
                                               : row[i == 0 ? 2 : 3];
    // Earlier syllables may already be in out, so it is cut back to what the caller had.
    if (r == kLeftToIcu) {
      out.resize(at);
      return false;
    }
    if (i > 0) out += U' ';
    // kItself is no index into kHanPoolAt, where reading r ends at the start of r + 1.
    if (r == kItself)
      out += word[i];
    else
      out.append(kHanPool + kHanPoolAt[r], kHanPool + kHanPoolAt[r + 1]);
  }
  return true;
}

void UseHanCharacterTable(bool on) {
  table_on = on;
}

}  // namespace ravelo
