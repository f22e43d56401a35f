#include "ui/panel.h"

#include <gtest/gtest.h>

#include <clocale>

#include "support/screen_helpers.h"

namespace ravelo {
namespace {

struct PanelTest : ::testing::Test {
  HeadlessBackend keys;
  Console con{keys, "."};

  // Every cell differs from its neighbours in character and colours; every fifth blinks and
  // every seventh holds code 0.
  void PaintPattern() {
    for (int r = 1; r <= kRows; ++r) {
      for (int c = 1; c <= kCols; ++c) {
        const int i = r * kCols + c;
        con.SetColors(i % 16 + (i % 5 == 0 ? 16 : 0), (i / 3) % 8);
        con.MoveCursor(r, c);
        con.PrintText(std::string(1, i % 7 == 0 ? '\0' : char(33 + i % 90)));
      }
    }
  }
  // The picture as ReadCellChar sees it: code 0 as a blank.
  static CellGrid AsRead(CellGrid g) {
    for (auto& row : g)
      for (auto& cell : row)
        if (cell.ch == 0) cell.ch = 32;
    return g;
  }
  const Cell& At(const CellGrid& g, int row, int col) {
    return g[size_t(row - 1)][size_t(col - 1)];
  }
};

TEST_F(PanelTest, OpenDrawsFaceAndShadowsAndCloseWritesEveryCellBack) {
  for (const PanelGeometry& g :
       {panels::kSingleSearch, panels::kMultiSearch, panels::kAppendNotice}) {
    SCOPED_TRACE(g.top * 100 + g.left);
    PaintPattern();
    const CellGrid before = con.Cells(), readBefore = AsRead(before);
    const int right = g.left + g.width, bottom = g.top + g.depth;

    PopupPanel panel;
    OpenPanel(con, panel, g);
    EXPECT_EQ(con.Foreground(), 15);
    EXPECT_EQ(con.Background(), 7);
    const CellGrid open = con.Cells();
    for (int r = 1; r <= kRows; ++r) {
      for (int c = 1; c <= kCols; ++c) {
        const Cell& now = At(open, r, c);
        const Cell& old = At(readBefore, r, c);
        const bool face = r >= g.top && r <= bottom && c >= g.left && c <= right;
        const bool rightShadow = r > g.top && r <= bottom && (c == right + 1 || c == right + 2);
        const bool bottomShadow = r == bottom + 1 && c >= g.left + 2 && c <= right + 2;
        if (face) {
          ASSERT_EQ(now, (Cell{32, 0x7F})) << r << "," << c;
        } else if (rightShadow || bottomShadow) {
          ASSERT_EQ(now, (Cell{old.ch, 0x07})) << r << "," << c;  // old character, 7 on 0
        } else {
          // The rest of the screen, the corner pieces included, is untouched.
          ASSERT_EQ(now, At(before, r, c)) << r << "," << c;
        }
      }
    }

    // Whatever the dialog prints into the face goes; a second close writes the same cells back.
    con.SetColors(0, 7);
    con.MoveCursor(g.top + 1, g.left);
    con.PrintText("message over the face");
    ClosePanel(con, panel);
    const CellGrid closed = con.Cells();
    ClosePanel(con, panel);
    EXPECT_EQ(con.Cells(), closed);

    // Exactly as before, except that cells of code 0 under the panel come back as blanks.
    for (int r = 1; r <= kRows; ++r) {
      for (int c = 1; c <= kCols; ++c) {
        const bool saved = r >= g.top && r <= bottom + 1 && c >= g.left && c <= right + 2;
        ASSERT_EQ(At(closed, r, c), saved ? At(readBefore, r, c) : At(before, r, c))
            << r << "," << c;
      }
    }
    // The colours in force are those of the last cell written back.
    EXPECT_EQ(MakeAttribute(con.Foreground(), con.Background()),
              At(before, bottom + 1, right + 2).attr);
  }
}

TEST_F(PanelTest, BlinkingCellComesBackBlinkingWithItsOwnColours) {
  con.SetColors(16 + 14, 5);  // blinking yellow on magenta
  con.MoveCursor(4, 30);
  con.PrintText("Z");
  PopupPanel panel;
  OpenPanel(con, panel, panels::kMultiSearch);
  EXPECT_FALSE(test::Blink(con, 4, 30));
  ClosePanel(con, panel);
  EXPECT_TRUE(test::Blink(con, 4, 30));
  EXPECT_EQ(test::Fg(con, 4, 30), 14);
  EXPECT_EQ(test::Bg(con, 4, 30), 5);
  EXPECT_EQ(con.ReadCellChar(4, 30), 'Z');
}

TEST_F(PanelTest, ClosingAPanelThatWasNeverOpenedChangesNothing) {
  PaintPattern();
  const CellGrid before = con.Cells();
  ClosePanel(con, PopupPanel{});
  EXPECT_EQ(con.Cells(), before);
}

}  // namespace
}  // namespace ravelo

namespace ravelo {
namespace {

// Characters as written under a panel come back when it closes; a wide one that the panel's edge
// cut in two comes back as blanks, never as half a character.
TEST_F(PanelTest, CloseBringsBackCharactersAsWritten) {
  const char* saved = std::setlocale(LC_CTYPE, nullptr);
  const std::string before = saved ? saved : "C";
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
  const PanelGeometry& g = panels::kSingleSearch;
  for (int shift : {1, 2}) {
    for (int r = 1; r <= kRows; ++r) {
      con.MoveCursor(r, shift);
      con.PrintWritten(
          "Жé田中x學é\xCC\x81Ω山川田中Жé田中x學éΩ山川田中Жé田中x學éΩ山川田中Жé田中x學éΩ");
    }
    const CellGrid was = con.Cells();
    PopupPanel panel;
    OpenPanel(con, panel, g);
    ClosePanel(con, panel);
    const CellGrid& now = con.Cells();
    for (int r = 1; r <= kRows; ++r) {
      for (int c = 1; c <= kCols; ++c) {
        const Cell& a = At(was, r, c);
        const Cell& b = At(now, r, c);
        if (b.text == kWideTail) {
          ASSERT_GT(c, 1);
          EXPECT_NE(At(now, r, c - 1).text, kByteOnly) << r << "," << c;
        }
        const bool cut = (c == g.left || c == g.left + g.width + 2) ||
                         (c == g.left - 1 || c == g.left + g.width + 3);
        if (cut && b.ch == ' ' && b.text == kByteOnly) continue;
        EXPECT_EQ(con.Graphemes().Bytes(b.text), con.Graphemes().Bytes(a.text)) << r << "," << c;
        EXPECT_EQ(b.ch, a.ch) << r << "," << c;
        EXPECT_EQ(b.attr, a.attr) << r << "," << c;
      }
    }
  }
  std::setlocale(LC_CTYPE, before.c_str());
}

}  // namespace
}  // namespace ravelo
