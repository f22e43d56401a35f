#include "ui/delay.h"

#include <algorithm>

namespace ravelo {

namespace {

constexpr uint64_t kFirstTry = 10000;
constexpr double kMinElapsed = 0.05;    // seconds a measured run must last
constexpr double kPauseOverrun = 0.05;  // the most a pause may outlast its time, as a fraction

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
  // The count is the wait; the steady clock only guards its end. A factor measured while other
  // programs had the processor is too small, and its count ends early: the counting goes on until
  // the time has passed. A count that overruns its time by more than a twentieth is cut there.
  const double start = con.MonotonicSeconds();
  const double due = start + ms / 1000.0;
  const double latest = start + ms * (1.0 + kPauseOverrun) / 1000.0;
  const uint64_t total = uint64_t(limit);
  const uint64_t piece = std::max<uint64_t>(1, uint64_t(delayFactor));  // about a millisecond
  uint64_t counted = 0;
  for (;;) {
    const uint64_t step = counted < total ? std::min(piece, total - counted) : piece;
    CountLoop(step);
    counted += step;
    const double now = con.MonotonicSeconds();
    if ((counted >= total && now >= due) || now >= latest) return;
  }
}

}  // namespace ravelo
