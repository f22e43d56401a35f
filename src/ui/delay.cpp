#include "ui/delay.h"

#include <algorithm>

namespace ravelo {

namespace {

constexpr uint64_t kFirstTry = 10000;
constexpr double kMinElapsed = 0.05;  // seconds a measured run must last

}  // namespace

void CountLoop(uint64_t iterations) {
  // The empty asm keeps every iteration: the measured rate is only true if none is skipped.
  for (uint64_t i = 1; i <= iterations; ++i) asm volatile("" : "+r"(i));
}

float CalibrateDelay(Console& con) {
  // A measurement never spans the midnight reset of the clock.
  while (con.ClockSeconds() > 86395.0f) {
  }
  // Another program taking the processor can only slow a run down, never speed it up: so the
  // fastest of the runs long enough to measure (the last one and the shorter ones before it) is
  // the truest rate.
  uint64_t count = kFirstTry;
  double best = 0;
  for (;;) {
    const double start = con.MonotonicSeconds();
    CountLoop(count);
    const double elapsed = con.MonotonicSeconds() - start;
    if (elapsed >= kMinElapsed / 4) best = std::max(best, double(count) / (elapsed * 1000.0));
    if (elapsed >= kMinElapsed) return float(best);
    count *= 2;
  }
}

void Pause(Console& con, float delayFactor, double ms) {
  con.Present();
  const float limit = delayFactor * float(ms);
  if (!(limit >= 1.0f)) return;
  CountLoop(uint64_t(limit));
}

}  // namespace ravelo
