// The two animations that open and close the program.
#pragma once

namespace ravelo {

class Console;

// Returns with rows 1 to 24 blank in 15 on 1, those colours in force, cursor at 1,1.
void IntroAnimation(Console& con, float delayFactor);

// The black frame that closes in on the centre after Esc.
void ClosingCurtain(Console& con, float delayFactor);

// The screens the two end on, at once, for a start without animations: the same colours, cells
// and cursor.
void IntroSkipped(Console& con);
void CurtainSkipped(Console& con);

}  // namespace ravelo
