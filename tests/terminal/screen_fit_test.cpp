#include "terminal/screen_fit.h"

#include <gtest/gtest.h>

namespace ravelo {
namespace {

TEST(PlaceIn, CentresAndLeavesRow25OutAt24Rows) {
  struct Case {
    int h, w;
    bool fits;
    Placement want;
  };
  const Case cases[] = {
      {25, 80, true, {0, 0, 25}},  {24, 80, true, {0, 0, 24}},    {26, 81, true, {0, 0, 25}},
      {27, 83, true, {1, 1, 25}},  {50, 120, true, {12, 20, 25}}, {24, 200, true, {0, 60, 24}},
      {23, 80, false, {0, 0, 24}}, {60, 79, false, {17, 0, 25}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScreenFits(c.h, c.w), c.fits) << c.h << "x" << c.w;
    if (c.fits) {
      EXPECT_EQ(PlaceIn(c.h, c.w), c.want) << c.h << "x" << c.w;
    }
  }
}

TEST(PlaceIn, AScreenOfMoreRowsFillsOrIsCentredOrShowsItsTop) {
  const struct {
    int h, rows;
    Placement want;
  } cases[] = {
      {50, 50, {0, 0, 50}}, {60, 50, {5, 0, 50}}, {500, 500, {0, 0, 500}},
      {40, 50, {0, 0, 40}},  // a window that shrank under a screen not yet fitted to it
      {24, 25, {0, 0, 24}}, {25, 25, {0, 0, 25}},
  };
  for (const auto& c : cases) EXPECT_EQ(PlaceIn(c.h, 80, c.rows), c.want) << c.h << " " << c.rows;
}

// A screen whose rows all differ, so that any move shows.
CellGrid Numbered(int from) {
  CellGrid g{};
  for (int r = 0; r < kRows; ++r) g[size_t(r)][0].ch = uint8_t('A' + from + r);
  return g;
}

TEST(ScrollStep, FindsOneLineMovesWithinTheRegion) {
  const CellGrid shown = Numbered(0);
  CellGrid upOne = Numbered(1);  // the view went down a line
  CellGrid downOne = Numbered(-1);
  CellGrid upTwo = Numbered(2);
  // Rows below the region change freely (the counter, the clock).
  CellGrid upOneStatus = upOne;
  upOneStatus[23][5].ch = '9';
  // A one-line move with one more change inside the region is no plain move.
  CellGrid upOneEdited = upOne;
  upOneEdited[10][5].ch = '9';

  struct Case {
    const char* what;
    const CellGrid& next;
    int rows;
    int want;
  };
  const Case cases[] = {
      {"down a line", upOne, 23, 1},
      {"up a line", downOne, 23, -1},
      {"status rows changed too", upOneStatus, 23, 1},
      {"two lines", upTwo, 23, 0},
      {"no move", shown, 23, 0},
      {"another change inside", upOneEdited, 23, 0},
      {"one-row region", upOne, 1, 0},
      {"no region", upOne, 0, 0},
      {"the whole screen", upOne, 25, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ScrollStep(shown, c.next, c.rows), c.want) << c.what;

  // Its first or its last row left as it was: redrawn in place, never scrolled.
  CellGrid topKept = upOne;
  topKept[0] = shown[0];
  EXPECT_EQ(ScrollStep(shown, topKept, 23), 0);
}

}  // namespace
}  // namespace ravelo
