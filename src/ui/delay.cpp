#include "ui/delay.h"

#include <algorithm>

#include "console/console.h"

namespace ravelo {

namespace {

constexpr uint64_t kFirstTry = 10000;
constexpr double kWindow = 0.005;       // seconds of the steady clock the calibration counts in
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
  // The count runs in pieces within one short window of the steady clock, each piece twice the
  // last, so that reading the clock costs next to nothing: the window's whole count over its
  // whole time is the rate. Another program taking the processor can only make the rate too
  // small, which a pause's guard on the clock makes up for; a rate too large would make every
  // pause too long.
  const double start = con.MonotonicSeconds();
  uint64_t piece = kFirstTry, count = 0;
  for (;;) {
    CountLoop(piece);
    count += piece;
    const double elapsed = con.MonotonicSeconds() - start;
    if (elapsed >= kWindow) return float(double(count) / (elapsed * 1000.0));
    if (elapsed < kWindow / 4) piece *= 2;
  }
}

void Pause(Console& con, float delayFactor, double ms) {
  // The frame goes out first: what the pause holds on the screen is there while it is measured.
  con.Present();
  if (delayFactor == kMeasureOnFirstPause) {
    if (!con.LoopRate()) con.SetLoopRate(CalibrateDelay(con));
    delayFactor = *con.LoopRate();
  }
  const float limit = delayFactor * float(ms);
  if (!(limit >= 1.0f)) return;
  // The count is the wait; the steady clock only guards its end. A factor measured while other
  // programs had the processor is too small, and its count ends early: the counting goes on until
  // the time has passed. A count that overruns its time by more than a twentieth is cut there.
  const double start = con.MonotonicSeconds();
  const double due = start + ms / 1000.0;
  const double latest = start + ms * (1.0 + kPauseOverrun) / 1000.0;
  const uint64_t total = uint64_t(limit);
  // About a tenth of a millisecond: the pause ends within that of its time.
  const uint64_t piece = std::max<uint64_t>(1, uint64_t(delayFactor / 10));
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
