// The browser: the view over the record file, from its set-up to Esc.
#pragma once

#include "search/terms.h"

namespace ravelo {

class Console;

// The interactive view; returns after Esc (file 1 closed) or after the too-small-file screen.
void Browser(Console& con, float delayFactor, TermList& orTerms, TermList& andTerms);

}  // namespace ravelo
