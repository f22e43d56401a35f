// PLACEHOLDER: replaced by the browser.
#include "browser/browser.h"
namespace ravelo {
void Browser(Console&, float, TermList&, TermList&) {}
}  // namespace ravelo
