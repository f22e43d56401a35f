#include "driver/timing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "support/screen_helpers.h"

namespace ravelo {
namespace {

using test::RowText;

constexpr float kNoDelay = 0.001f;

// Keeps every picture presented, so that the steps of an animation can be looked at: each Pause
// presents what was drawn before it.
struct FrameRecorder : HeadlessBackend {
  void Present(const CellGrid& cells, int row, int col) override {
    HeadlessBackend::Present(cells, row, col);
    frames.push_back(cells);
  }
  std::vector<CellGrid> frames;
};

struct TimingTest : ::testing::Test {
  test::TempDir dir;
  FrameRecorder keys;
  Console con{keys, dir.path()};

  // Every cell of rows 1 to 25 'X' in 12 on 3, so that what an animation leaves alone shows.
  void FillScreen() {
    con.SetColors(12, 3);
    for (int row = 1; row <= 25; ++row) {
      con.MoveCursor(row, 1);
      con.PrintText(std::string(80, 'X'));
    }
  }
};

LocalTime At(int h, int m, int s, int hundredths) {
  return {2026, 12, 31, h, m, s, hundredths};
}

// Each script ends in one spare try of 100 s, so that a calibration that tries too often ends
// (with a wrong factor) instead of doubling for ever on a clock that stands still.
TEST_F(TimingTest, CalibrationDoublesTheCountUntilARunLastsLongEnough) {
  struct Case {
    const char* what;
    std::vector<double> readings;  // start and end of each try
    float factor;
  };
  for (const Case& c : {
           // 10000, 20000 and 40000 iterations; the third run lasts 60 ms.
           Case{"third try", {5.0, 5.01, 6.0, 6.049, 7.0, 7.06}, 40000.0f / 60.0f},
           // The first run already spans several ticks: it is final.
           Case{"first try", {1.0, 1.22}, 10000.0f / 220.0f},
           // Exactly 50 ms is long enough; a run of 12.5 ms or more also counts as a measure,
           // and the fastest measure wins (another program can only slow a run down).
           Case{"boundary", {0.0, 0.02, 0.0, 0.05}, 10000.0f / 20.0f},
           Case{"disturbed last run", {0.0, 0.0124, 0.0, 0.025, 0.0, 0.09}, 20000.0f / 25.0f},
           Case{"steady", {0.0, 0.0124, 0.0, 0.025, 0.0, 0.05}, 40000.0f / 50.0f},
       }) {
    SCOPED_TRACE(c.what);
    keys.monotonicReadings.assign(c.readings.begin(), c.readings.end());
    keys.monotonicReadings.insert(keys.monotonicReadings.end(), {1000.0, 1100.0});
    EXPECT_NEAR(CalibrateDelay(con), c.factor, c.factor * 1e-4);
    EXPECT_EQ(keys.monotonicReadings.size(), 2u);  // no try more, none less
  }
}

TEST_F(TimingTest, CalibrationWaitsPastMidnightOnlyAfter86395Seconds) {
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

TEST_F(TimingTest, PauseBelowOneIterationReturnsAtOnceAndReadsNoKeys) {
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

TEST_F(TimingTest, IntroGrowsFromTheCentreAndEndsOnABlankBlueWindow) {
  FillScreen();
  const CellGrid before = con.Cells();
  IntroAnimation(con, kNoDelay);

  // Frames: before each of the eight pauses, what had been drawn so far.
  ASSERT_GE(keys.frames.size(), 8u);
  auto frame = [&](size_t i) { return keys.frames[keys.frames.size() - 8 + i]; };
  auto ch = [](const CellGrid& g, int row, int col) { return int(g[row - 1][col - 1].ch); };
  EXPECT_EQ(ch(frame(0), 12, 39), 176);
  EXPECT_EQ(ch(frame(0), 12, 38), 'X');
  EXPECT_EQ(ch(frame(1), 12, 38), 176);
  EXPECT_EQ(ch(frame(1), 12, 40), 176);
  EXPECT_EQ(ch(frame(2), 12, 37), 176);
  EXPECT_EQ(ch(frame(2), 12, 41), 176);
  EXPECT_EQ(ch(frame(2), 12, 36), 'X');
  EXPECT_EQ(frame(2)[11][38].attr, MakeAttribute(15, 1));

  struct Rect {
    int top, bottom, left, right;
  };
  const Rect rects[] = {
      {11, 13, 33, 45}, {10, 14, 31, 47}, {9, 15, 27, 51}, {8, 16, 19, 59}, {7, 17, 8, 69}};
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE("rectangle " + std::to_string(k));
    const CellGrid& g = frame(2 + size_t(k));
    const Rect& r = rects[k - 1];
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        const bool inside = row >= r.top && row <= r.bottom && col >= r.left && col <= r.right;
        if (inside) {
          ASSERT_EQ(ch(g, row, col), ':') << row << "," << col;
        } else {
          ASSERT_NE(ch(g, row, col), ':') << row << "," << col;
        }
      }
    }
    EXPECT_EQ(ch(g, 1, 1), 'X');  // what was on the screen stays around it
  }

  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(RowText(con, row), std::string(80, ' ')) << row;
    for (int col = 1; col <= 80; ++col) {
      ASSERT_EQ(con.ReadCellAttribute(row, col), MakeAttribute(15, 1)) << row << "," << col;
    }
  }
  EXPECT_EQ(con.Cells()[24], before[24]);  // row 25 untouched
  EXPECT_EQ(con.CursorRow(), 1);
  EXPECT_EQ(con.CursorCol(), 1);
  EXPECT_EQ(con.Foreground(), 15);
  EXPECT_EQ(con.Background(), 1);
}

TEST_F(TimingTest, ClosingCurtainClosesInOnTheCentreAndLeavesAllBlack) {
  FillScreen();
  con.SetColors(7, 0);
  ClosingCurtain(con, kNoDelay);

  // Thirteen pauses: frame i is the picture after step i, when rows i+1 to 25-i, columns 3i+1
  // to 80-3i still show.
  ASSERT_EQ(keys.frames.size(), 13u);
  for (int i = 0; i <= 12; ++i) {
    SCOPED_TRACE("after step " + std::to_string(i));
    const CellGrid& g = keys.frames[size_t(i)];
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        const bool showing = row > i && row <= 25 - i && col > 3 * i && col <= 80 - 3 * i;
        const Cell& cell = g[row - 1][col - 1];
        if (showing) {
          ASSERT_EQ(cell.ch, 'X') << row << "," << col;
        } else {
          ASSERT_EQ(cell, (Cell{' ', 7})) << row << "," << col;
        }
      }
    }
  }

  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      ASSERT_EQ(con.Cells()[row - 1][col - 1], (Cell{' ', 7})) << row << "," << col;
    }
  }
  EXPECT_EQ(con.CursorRow(), 13);
  EXPECT_EQ(con.CursorCol(), 45);
}

}  // namespace
}  // namespace ravelo
