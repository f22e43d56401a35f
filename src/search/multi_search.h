#pragma once

#include <cstdint>

#include "console/console.h"
#include "search/terms.h"

namespace ravelo {

// The menu and term entry (continueSearch 0) or none (1), then the scan over whole entries.
void MultiSearch(Console& con, int fileNumber, int32_t& bottomLine, int continueSearch,
                 int& foundAt, float delayFactor, TermList& orTerms, TermList& andTerms,
                 int& searchMode, int& orCount, int& andCount);

}  // namespace ravelo
