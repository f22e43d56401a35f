// The help window: the help text ten lines at a time, read with the cursor keys.
#pragma once

namespace ravelo {

class Console;

// The scrolling help window; returns on F1 or Enter with 15 on background in force.
void HelpViewer(Console& con, int background);

}  // namespace ravelo
