// PLACEHOLDER: replaced by the single search.
#include "search/single_search.h"
namespace ravelo {
void SingleSearch(Console&, int, std::string&, int32_t&, int, int& foundAt, float) { foundAt = 0; }
}  // namespace ravelo
