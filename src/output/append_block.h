// F10: the entry around the view's bottom row appended to the file OUTPUT.
#pragma once

#include <cstdint>

namespace ravelo {

class Console;

// Appends the entry around record bottomLine to "OUTPUT", after a tone and a notice.
void AppendBlock(Console& con, int64_t bottomLine, float delayFactor);

}  // namespace ravelo
