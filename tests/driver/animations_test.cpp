/*
 * Plays the intro and the closing curtain on a screen full of X and checks them picture by
 * picture. The backend is a recorder that keeps the screen at each pause, so a test can compare
 * the steps with the expected shapes after the animation has returned. The final screen and cursor
 * are then read from the console itself.
 */
#include "driver/animations.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/screen_helpers.h"

namespace ravelo {
namespace {

using test::FrameRecorder;
using test::RowText;

// Short enough to cost no time, but not zero: the tests need the pauses to happen, because the
// frames are taken there.
constexpr float kNoDelay = 0.001f;

// The console is declared last because it is built from the recorder and the folder.
struct AnimationTest : ::testing::Test {
  test::TempDir dir;
  FrameRecorder keys;
  Console con{keys, dir.path()};

  // Every cell of rows 1 to 25 'X' in 12 on 3, so that what an animation leaves alone shows.
  void FillScreen() {
    con.SetColors(12, 3);
    for (int row = 1; row <= 25; ++row) {
      con.MoveCursor(row, 1);
      // Eighty characters from column 1 leave the cursor pending in column 81, so rows 24 and 25
      // can be filled without a scroll.
      con.PrintText(std::string(80, 'X'));
    }
  }
};

TEST_F(AnimationTest, IntroGrowsFromTheCentreAndEndsOnABlankBlueWindow) {
  FillScreen();
  const CellGrid before = con.Cells();
  IntroAnimation(con, kNoDelay);

  // Frames: before each of the eight pauses, what had been drawn so far.
  ASSERT_GE(keys.frames.size(), 8u);
  // Counts from the end, so that frames recorded before the last eight do not shift the numbering.
  auto frame = [&](size_t i) { return keys.frames[keys.frames.size() - 8 + i]; };
  auto ch = [](const CellGrid& g, int row, int col) { return int(g[row - 1][col - 1].ch); };
  EXPECT_EQ(ch(frame(0), 12, 39), 176);
  EXPECT_EQ(ch(frame(0), 12, 38), 'X');
  EXPECT_EQ(ch(frame(1), 12, 38), 176);
  EXPECT_EQ(ch(frame(1), 12, 40), 176);
  EXPECT_EQ(ch(frame(2), 12, 37), 176);
  EXPECT_EQ(ch(frame(2), 12, 41), 176);
  EXPECT_EQ(ch(frame(2), 12, 36), 'X');
  // The grid counts from zero: [11][38] is row 12, column 39, the centre cell.
  EXPECT_EQ(frame(2)[11][38].attr, MakeAttribute(15, 1));

  struct Rect {
    int top, bottom, left, right;
  };
  // Rectangle k spans rows 12 - k to 12 + k. The columns follow no such even step, so they are
  // listed.
  const Rect rects[] = {
      {11, 13, 33, 45}, {10, 14, 31, 47}, {9, 15, 27, 51}, {8, 16, 19, 59}, {7, 17, 8, 69}};
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE("rectangle " + std::to_string(k));
    // Frames 0 to 2 hold the opening line, so rectangle 1 is frame 3 and rectangle 5 is frame 7,
    // the last. The lambda returns a copy, which the const reference keeps alive for this pass.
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

TEST_F(AnimationTest, ClosingCurtainClosesInOnTheCentreAndLeavesAllBlack) {
  FillScreen();
  con.SetColors(7, 0);
  ClosingCurtain(con, kNoDelay);

  // Thirteen pauses: frame i is the picture after step i, when rows i+1 to 25-i, columns 3i+1
  // to 80-3i still show.
  ASSERT_EQ(keys.frames.size(), 13u);
  // At i = 0 the whole screen still shows; at i = 12 what is left is row 13, columns 37 to 44.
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
          // The extra parentheses keep the macro from splitting its arguments at the comma inside
          // the braces.
          ASSERT_EQ(cell, (Cell{' ', 7})) << row << "," << col;
        }
      }
    }
  }

  // The eight cells that still showed at the last pause must be gone on return; the cursor stays
  // just right of them, in column 45.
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
