// The calibrated busy wait and the animations built on it.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace ravelo {

// The empty counting loop that Pause runs and CalibrateDelay measures; never optimised away.
void CountLoop(uint64_t iterations);

// Loop iterations per millisecond.
float CalibrateDelay(Console& con);

// Busy-waits about ms milliseconds: DelayFactor x ms iterations of CountLoop.
void Pause(Console& con, float delayFactor, double ms);

// Returns with rows 1 to 24 blank in 15 on 1, those colours in force, cursor at 1,1.
void IntroAnimation(Console& con, float delayFactor);

// The black frame that closes in on the centre after Esc.
void ClosingCurtain(Console& con, float delayFactor);

}  // namespace ravelo
