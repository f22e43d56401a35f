// The browser: the view over the record file, from its set-up to Esc.
#pragma once

#include "search/terms.h"

namespace ravelo {

class Console;

enum class BrowseResult { kBrowsed, kEmpty };

// The interactive view over the record file open as file 1 (opened by name when none is); returns
// kBrowsed after Esc (file 1 closed), kEmpty after the screen for a record file without a record.
BrowseResult Browser(Console& con, float delayFactor, TermSet& orTerms, TermSet& andTerms);

}  // namespace ravelo
