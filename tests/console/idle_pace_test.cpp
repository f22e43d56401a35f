#include "console/idle_pace.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ravelo {
namespace {

LocalTime At(int second, int hundredths) {
  return LocalTime{2026, 12, 23, 10, 0, second, hundredths};
}

TEST(IdlePaceTest, SleepsToTheNextSecondOrToTheDateLinesHalfSecond) {
  const struct {
    int second, hundredths;
    double wait;
  } cases[] = {
      {0, 0, 1.0},  {0, 99, 0.01}, {0, 50, 0.5},  {2, 30, 0.7},  // even: the next second
      {1, 0, 0.5},  {1, 49, 0.01}, {59, 20, 0.3},                // odd: its half second
      {1, 50, 0.5}, {1, 99, 0.01},                               // odd, past it: the next second
  };
  for (const auto& c : cases)
    EXPECT_NEAR(SecondsToNextClockMoment(At(c.second, c.hundredths)), c.wait, 1e-9)
        << c.second << "." << c.hundredths;
}

// Over a whole day, read to the hundredth: a sleep from any moment ends exactly at the first
// later hundredth at which the clock shows a new second or the date line (which works while the
// seconds, rounded half to even, are even) starts to print again, never after it and never
// before it.
TEST(IdlePaceTest, NoChangeOfTheClockOrTheDateLineIsSleptThrough) {
  auto clockSeconds = [](long t) { return float(t / 100) + float(t % 100) / 100.0f; };
  auto datePrints = [&](long t) {
    return std::fmod(std::nearbyint(double(clockSeconds(t))), 2.0) == 0.0;
  };
  constexpr long kDay = 24L * 3600 * 100;
  long next = -1;  // the next hundredth that changes something, walking backwards
  for (long t = kDay - 1; t >= 0; --t) {
    const long later = t + 1;
    const bool changes =
        later == kDay || later / 100 != t / 100 || (datePrints(later) && !datePrints(t));
    if (changes) next = later;
    const long s = t / 100;
    const LocalTime now{2026, 12, 23, int(s / 3600), int(s / 60 % 60), int(s % 60), int(t % 100)};
    const long wake = t + std::lround(SecondsToNextClockMoment(now) * 100);
    ASSERT_EQ(wake, next) << "at hundredth " << t;
  }
}

TEST(IdlePaceTest, ShortPollsOnlyWhileTheScreenKeepsChanging) {
  IdlePace pace;
  EXPECT_EQ(pace.Next(false), PollWait::kClockMoment);
  EXPECT_EQ(pace.Next(true), PollWait::kNone);  // the tick after a sleep: look once more
  EXPECT_EQ(pace.Next(false), PollWait::kClockMoment);
  EXPECT_EQ(pace.Next(true), PollWait::kNone);
  EXPECT_EQ(pace.Next(true), PollWait::kNone);   // what the clock drew after it
  EXPECT_EQ(pace.Next(true), PollWait::kShort);  // it changes at every poll: a busy loop
  EXPECT_EQ(pace.Next(true), PollWait::kShort);
  EXPECT_EQ(pace.Next(false), PollWait::kClockMoment);
  pace.Next(true);
  pace.GotKey();  // what a key draws is not an idle change
  EXPECT_EQ(pace.Next(true), PollWait::kNone);
}

}  // namespace
}  // namespace ravelo
