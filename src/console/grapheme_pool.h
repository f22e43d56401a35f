// The characters as written that the screen's cells show, each kept once: a cell holds a small
// number into this pool, not a string, so that the screen stays a flat array of a few bytes a
// cell. The same bytes always get the same number while the pool lasts, so that cells compare as
// they look.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace ravelo {

class GraphemePool {
 public:
  // The most characters and bytes it holds before it must start afresh.
  static constexpr size_t kMaxEntries = 4096;
  static constexpr size_t kMaxBytes = 1 << 16;
  // The bytes one character keeps: a base and a few marks. A longer cluster (a run of combining
  // marks) is cut at a character boundary.
  static constexpr size_t kMaxCharacterBytes = 32;

  GraphemePool() { Clear(); }
  // The number of bytes, kByteOnly when the pool is full.
  uint16_t Intern(std::string_view bytes);
  std::string_view Bytes(uint16_t id) const;
  void Clear();
  // Grows by one each time the pool starts afresh, so that numbers held elsewhere are known to
  // be out of date.
  uint32_t Generation() const { return generation_; }

 private:
  std::string bytes_;
  std::vector<uint32_t> ends_;   // entry i (from 1) is bytes_[ends_[i - 1], ends_[i])
  std::vector<uint16_t> slots_;  // open addressing over the entries, 0 for free
  uint32_t generation_ = 0;
};

}  // namespace ravelo
