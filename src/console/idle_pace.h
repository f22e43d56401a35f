// How long the key polls may sleep. The program polls the keyboard in a loop and brings the clock
// and the date up to date between polls; while no key comes, its screen can change only when the
// clock reaches a new second or the date line starts its working second. Polls sleep until then,
// unless the screen changes at every poll (the date line's error text does), where they keep the
// short wait of a busy loop so that it looks as it always did.
#pragma once

#include "console/backend.h"

namespace ravelo {

class IdlePace {
 public:
  // The wait for the next poll; changed: the screen's cells changed since the previous poll.
  PollWait Next(bool changed);
  // The poll brought a key: what its handling draws is not an idle change.
  void GotKey() {
    last_ = PollWait::kClockMoment;
    looks_ = 0;
  }

 private:
  PollWait last_ = PollWait::kClockMoment;
  int looks_ = 0;  // looks without sleeping since the last sleep or key
};

// Seconds from now to the next moment the clock or the date on the screen can change: the next
// whole second, or the half second at which a date line rounding the seconds to even ones starts
// its working second (after an odd second's 50 hundredths). now is read to the hundredth only, so
// the time is at least as long as the true one and the sleep never ends before the moment.
double SecondsToNextClockMoment(const LocalTime& now);

}  // namespace ravelo
