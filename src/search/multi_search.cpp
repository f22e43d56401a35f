// PLACEHOLDER: replaced by the multi-search.
#include "search/multi_search.h"
namespace ravelo {
void MultiSearch(Console&, int, int32_t&, int, int& foundAt, float, TermList&, TermList&, int&,
                 int&, int&) {
  foundAt = 0;
}
}  // namespace ravelo
