// The one rule by which every search compares text: a code page 437 byte folds to one byte, so
// that case and accents do not matter. ASCII capitals become small letters, the accented capitals
// become their small letters, and every accented small letter becomes its base letter (Ü → ü → u,
// É → é → e); every other byte (æ, ß, the Greek letters, digits, signs) stays as it is.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace ravelo {

// The folded byte of each byte.
extern const std::array<uint8_t, 256> kFoldTable;

inline char FoldByte(char c) {
  return char(kFoldTable[uint8_t(c)]);
}

// Eight ASCII bytes at once: sets bit 5 of every byte from 'A' to 'Z' and of no other; a byte
// above ASCII must go through the table instead.
inline uint64_t FoldAsciiWord(uint64_t x) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  const uint64_t low7 = x & ~kHigh;
  const uint64_t aboveZ = low7 + (0x7F - 'Z') * kOnes;  // high bit: byte > 'Z'
  const uint64_t fromA = low7 + (0x80 - 'A') * kOnes;   // high bit: byte >= 'A'
  const uint64_t upper = (fromA ^ aboveZ) & ~x & kHigh;
  return x | (upper >> 2);
}

// Writes the folded form of s to out, which must hold s.size() bytes. Eight bytes at a time
// while they are ASCII, since the scans fold every record they read.
inline void FoldTo(std::string_view s, char* out) {
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    if (w & 0x8080808080808080ull) {
      for (size_t k = i; k < i + 8; ++k) out[k] = FoldByte(s[k]);
    } else {
      w = FoldAsciiWord(w);
      std::memcpy(out + i, &w, 8);
    }
  }
  for (; i < s.size(); ++i) out[i] = FoldByte(s[i]);
}

// Replaces out with the folded form of s; out keeps its capacity from call to call.
inline void FoldInto(std::string_view s, std::string& out) {
  out.resize(s.size());
  FoldTo(s, out.data());
}

inline std::string Folded(std::string_view s) {
  std::string out;
  FoldInto(s, out);
  return out;
}

}  // namespace ravelo
