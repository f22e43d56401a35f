#include "console/idle_pace.h"

namespace ravelo {

PollWait IdlePace::Next(bool changed) {
  if (!changed) {
    looks_ = 0;
    last_ = PollWait::kClockMoment;
  } else if (last_ == PollWait::kClockMoment || (last_ == PollWait::kNone && looks_ < 2)) {
    // The first changes after a sleep or a key are the tick or the key itself, and what the
    // clock draws after them (at the start, the whole date line): look once more at once,
    // without sleeping, whether the screen goes on changing, so that they go out together.
    ++looks_;
    last_ = PollWait::kNone;
  } else {
    last_ = PollWait::kShort;
  }
  return last_;
}

double SecondsToNextClockMoment(const LocalTime& now) {
  const int hundredths = now.hundredths < 0 ? 0 : now.hundredths > 99 ? 99 : now.hundredths;
  if (now.second % 2 == 1 && hundredths < 50) return (50 - hundredths) / 100.0;
  return (100 - hundredths) / 100.0;
}

}  // namespace ravelo
