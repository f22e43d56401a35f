// The multi-search terms: slots 0 to 50, of which 1 to 20 hold lower-case terms.
#pragma once

#include <array>
#include <string>

namespace ravelo {

constexpr int kMaxTerms = 20;
constexpr int kTermSlots = 51;
using TermList = std::array<std::string, kTermSlots>;

}  // namespace ravelo
