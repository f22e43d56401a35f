/*
 * Numbers texts laid end to end in one buffer, and finds repeats through a hash table with linear
 * probing.
 */
#include "console/grapheme_pool.h"

namespace ravelo {

namespace {

constexpr size_t kSlots = GraphemePool::kMaxEntries * 2;  // a power of two

size_t HashOf(std::string_view s) {
  uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ uint8_t(c)) * 16777619u;
  return h;
}

}  // namespace

void GraphemePool::Clear() {
  bytes_.clear();
  ends_.assign(1, 0);
  slots_.assign(kSlots, 0);
  ++generation_;
}

// The view holds only until Intern or Clear next changes bytes_.
std::string_view GraphemePool::Bytes(uint16_t id) const {
  if (id == kByteOnly || id == kWideTail || id >= ends_.size()) return {};
  return std::string_view(bytes_).substr(ends_[id - 1], ends_[id] - ends_[id - 1]);
}

uint16_t GraphemePool::Intern(std::string_view bytes) {
  // At most half the slots ever fill, so the probe always ends at a match or an empty slot.
  for (size_t i = HashOf(bytes) & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
    const uint16_t id = slots_[i];
    if (id == kByteOnly) {
      // A full pool still finds the texts it holds; only new ones get kByteOnly.
      if (ends_.size() > kMaxEntries || bytes_.size() + bytes.size() > kMaxBytes) return kByteOnly;
      bytes_.append(bytes);
      ends_.push_back(uint32_t(bytes_.size()));
      slots_[i] = uint16_t(ends_.size() - 1);
      return slots_[i];
    }
    if (Bytes(id) == bytes) return id;
  }
}

}  // namespace ravelo
