// Seconds on the steady clock, for the waits and the checks made every so often, which a change
// of the wall clock must not stretch or cut short.
#pragma once

#include <chrono>

namespace ravelo {

inline double SteadyNow() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace ravelo
