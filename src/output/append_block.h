// F10: the entry around the view's bottom row appended to the file OUTPUT.
#pragma once

#include <cstdint>

namespace ravelo {

class Console;
class WrittenText;

// Appends the entry around record bottomLine to "OUTPUT", after a tone and a notice; in a UTF-8
// locale the lines as written where written has them.
void AppendBlock(Console& con, int64_t bottomLine, float delayFactor,
                 WrittenText* written = nullptr);

}  // namespace ravelo
