// What every search does when it finds nothing: a message on its panel, a low tone, a pause.
#pragma once

#include <string_view>

namespace ravelo {

class Console;

// Prints message at row, col in the dialog input colour over the background in force, ends the
// line, sounds the not-found tone and waits a second.
void ShowNotFound(Console& con, int row, int col, std::string_view message, float delayFactor);

}  // namespace ravelo
