// Case folding for the scans: LowerAscii's rule, eight bytes at a time into a buffer the caller
// reuses, since the scans fold every record they read.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "charset/ascii.h"

namespace ravelo {

// Eight bytes at once: sets bit 5 of every byte from 'A' to 'Z' and of no other.
inline uint64_t FoldWord(uint64_t x) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  const uint64_t low7 = x & ~kHigh;
  const uint64_t aboveZ = low7 + (0x7F - 'Z') * kOnes;  // high bit: byte > 'Z'
  const uint64_t fromA = low7 + (0x80 - 'A') * kOnes;   // high bit: byte >= 'A'
  const uint64_t upper = (fromA ^ aboveZ) & ~x & kHigh;
  return x | (upper >> 2);
}

// Writes the folded form of s to out, which must hold s.size() bytes.
inline void FoldTo(std::string_view s, char* out) {
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    w = FoldWord(w);
    std::memcpy(out + i, &w, 8);
  }
  for (; i < s.size(); ++i) out[i] = LowerAscii(s[i]);
}

// Replaces out with the folded form of s; out keeps its capacity from call to call.
inline void FoldInto(std::string_view s, std::string& out) {
  out.resize(s.size());
  FoldTo(s, out.data());
}

}  // namespace ravelo
