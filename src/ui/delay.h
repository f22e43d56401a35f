// The calibrated busy wait that every timed step of the program runs on.
#pragma once

#include <cstdint>

namespace ravelo {

class Console;

// The empty counting loop that Pause runs and CalibrateDelay measures; never optimised away.
void CountLoop(uint64_t iterations);

// Loop iterations per millisecond, counted against the steady clock for a few milliseconds.
float CalibrateDelay(Console& con);

// Busy-waits ms milliseconds: DelayFactor x ms iterations of CountLoop, carried on until ms have
// passed on the steady clock and cut once they are passed by 5 %.
void Pause(Console& con, float delayFactor, double ms);

}  // namespace ravelo
