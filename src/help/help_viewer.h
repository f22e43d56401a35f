#pragma once

#include "console/console.h"

namespace ravelo {

// The scrolling help window; returns on F1 or Enter with 15 on background in force.
void HelpViewer(Console& con, int background);

}  // namespace ravelo
