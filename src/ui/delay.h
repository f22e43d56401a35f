// The calibrated busy wait that every timed step of the program runs on.
#pragma once

#include <cstdint>

namespace ravelo {

class Console;

// The empty counting loop that Pause runs and CalibrateDelay measures; never optimised away.
void CountLoop(uint64_t iterations);

// Loop iterations per millisecond, counted against the steady clock for a few milliseconds.
float CalibrateDelay(Console& con);

// A factor for Pause that is measured with CalibrateDelay when a pause first needs it, once per
// console: a start that pauses for nothing (--quick) never spends the few milliseconds.
inline constexpr float kMeasureOnFirstPause = -1.0f;

// Busy-waits ms milliseconds: DelayFactor x ms iterations of CountLoop, carried on until ms have
// passed on the steady clock and cut once they are passed by 5 %. kMeasureOnFirstPause as the
// factor: the rate measured once for con.
void Pause(Console& con, float delayFactor, double ms);

}  // namespace ravelo
