#include "ui/delay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "support/screen_helpers.h"

namespace ravelo {
namespace {

using test::FrameRecorder;
using test::RowText;

struct DelayTest : ::testing::Test {
  test::TempDir dir;
  FrameRecorder keys;
  Console con{keys, dir.path()};
};

LocalTime At(int h, int m, int s, int hundredths) {
  return {2026, 12, 31, h, m, s, hundredths};
}

// Each script ends in spare readings, so that a calibration that reads the clock too often ends
// (with a wrong factor) instead of counting for ever on a clock that stands still.
TEST_F(DelayTest, CalibrationCountsInOneWindowOfFiveMilliseconds) {
  struct Case {
    const char* what;
    std::vector<double> readings;  // the start, then one after each piece of the count
    float factor;
  };
  for (const Case& c : {
           // Pieces of 10000, 20000 and 40000 iterations double while less than a quarter of
           // the window has passed; then pieces of 80000 until the first reading 5 ms or more
           // after the start. The whole count over the whole time is the rate.
           Case{"doubling pieces",
                {0.0, 0.0001, 0.0003, 0.0007, 0.0015, 0.0023, 0.0031, 0.0039, 0.0047, 0.0055},
                550000.0f / 5.5f},
           // The first piece already outlasts the window: it is the measure.
           Case{"slow machine", {1.0, 1.22}, 10000.0f / 220.0f},
       }) {
    SCOPED_TRACE(c.what);
    keys.monotonicReadings.assign(c.readings.begin(), c.readings.end());
    keys.monotonicReadings.insert(keys.monotonicReadings.end(), {1000.0, 1100.0});
    EXPECT_NEAR(CalibrateDelay(con), c.factor, c.factor * 1e-4);
    EXPECT_EQ(keys.monotonicReadings.size(), 2u);  // no reading more, none less
  }
}

TEST_F(DelayTest, CalibrationWaitsPastMidnightOnlyAfter86395Seconds) {
  const LocalTime morning = At(9, 0, 0, 0);  // ends the wait of a wrong comparison too
  keys.monotonicReadings = {0.0, 0.1};
  keys.timeReadings = {At(23, 59, 56, 0), At(23, 59, 59, 99), At(0, 0, 0, 5), morning};
  CalibrateDelay(con);
  EXPECT_EQ(keys.timeReadings.size(), 1u);  // read until the clock had wrapped, and no further

  keys.monotonicReadings = {0.0, 0.1};
  keys.timeReadings = {At(23, 59, 55, 0), morning, morning};
  CalibrateDelay(con);
  EXPECT_EQ(keys.timeReadings.size(), 2u);  // 86395 itself is not waited on
}

TEST_F(DelayTest, PauseBelowOneIterationReturnsAtOnceAndReadsNoKeys) {
  con.PrintText("x");
  const auto start = std::chrono::steady_clock::now();
  Pause(con, 3e9f, 0.0003);  // 0.9 iterations; a whole millisecond would be 3e9
  Pause(con, 3e9f, 0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 0.1);
  EXPECT_EQ(keys.polls, 0);
  EXPECT_EQ(RowText(con, 1, 1, 1), std::string(1, 'x'));
  ASSERT_EQ(keys.frames.size(), 1u);  // the picture is brought up to date before waiting
  EXPECT_EQ(keys.frames[0][0][0].ch, 'x');
}

// The steady clock guards the end of the count: a count too small for its time (a factor
// measured on a busy machine) goes on until the time has passed; one far too large ends at 5 %
// past it. Each script ends in a spare reading that a right pause never takes.
TEST_F(DelayTest, PauseLastsItsTimeOnTheSteadyClockWhateverTheFactor) {
  struct Case {
    const char* what;
    float factor;
    std::vector<double> readings;  // the start, then one reading after each piece of the count
  };
  for (const Case& c : {
           // 0.001 iterations a millisecond: the count of one iteration is over at once.
           Case{"count too small", 0.001f, {10.0, 10.2, 10.9, 10.999, 11.0}},
           // A million iterations a millisecond: the count would last for seconds, but ends once
           // the clock is 5 % past the time.
           Case{"count too large", 1e6f, {10.0, 10.5, 11.0, 11.049, 11.05}},
       }) {
    SCOPED_TRACE(c.what);
    keys.monotonicReadings.assign(c.readings.begin(), c.readings.end());
    keys.monotonicReadings.push_back(99.0);
    Pause(con, c.factor, 1000);
    EXPECT_EQ(keys.monotonicReadings, std::deque<double>{99.0});
  }
}

// The rate is measured by the first pause that asks for it, and only then: a second pause counts
// on the rate the first one measured. Each script ends in a spare reading no pause takes.
TEST_F(DelayTest, AFactorLeftToTheFirstPauseIsMeasuredOnceThere) {
  EXPECT_FALSE(con.LoopRate().has_value());
  // The calibration's first piece of 10000 iterations takes 10 ms: 1000 a millisecond. The pause
  // of 1 ms then reads the clock at its start and once past its end.
  keys.monotonicReadings = {0.0, 0.01, 1.0, 1.002, 99.0};
  Pause(con, kMeasureOnFirstPause, 1);
  ASSERT_TRUE(con.LoopRate().has_value());
  EXPECT_FLOAT_EQ(*con.LoopRate(), 1000.0f);
  EXPECT_EQ(keys.monotonicReadings, std::deque<double>{99.0});
  // A second measurement would take these as its window and come out at another rate.
  keys.monotonicReadings = {2.0, 2.002, 99.0};
  Pause(con, kMeasureOnFirstPause, 1);
  EXPECT_FLOAT_EQ(*con.LoopRate(), 1000.0f);
  EXPECT_EQ(keys.monotonicReadings, std::deque<double>{99.0});
}

}  // namespace
}  // namespace ravelo
