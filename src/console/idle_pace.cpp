#include "console/idle_pace.h"

namespace ravelo {

PollWait IdlePace::Next(bool changed) {
  if (!changed) {
    last_ = PollWait::kClockMoment;
  } else if (last_ == PollWait::kClockMoment) {
    // The first change after a sleep or a key is the tick or the key itself: look once more at
    // once, without sleeping, whether the screen goes on changing.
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
