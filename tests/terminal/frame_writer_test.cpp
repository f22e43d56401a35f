#include "terminal/frame_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace ravelo {
namespace {

// Three looks: the view (15 on 1), the counter (0 on 7), a label (14 on 0); anything else plain.
constexpr uint8_t kView = 0x1F, kCounter = 0x70, kLabel = 0x0E;

// A terminal whose strings are readable tokens, and a model of it that plays them back: what
// the writer sends must leave on it the picture it was given, whatever came before.
struct FakeTerminal {
  struct Shown {
    char ch = ' ';
    int fg = -1, bg = -1;  // -1: the terminal's own
    std::string text;      // a character beyond ASCII, as UTF-8; ch is then '*'
  };
  int rows, cols;
  std::vector<std::vector<Shown>> cells;
  // top and bottom are the scroll region, 0-based and inclusive; it starts as the whole screen.
  int row = 0, col = 0, fg = -1, bg = -1, top = 0, bottom;
  bool bce;
  int writes = 0;

  FakeTerminal(int r, int c, bool bceOn) : rows(r), cols(c), bottom(r - 1), bce(bceOn) {
    cells.assign(size_t(r), std::vector<Shown>(size_t(c)));
  }
  Shown Blank() const { return Shown{' ', -1, bce ? bg : -1, {}}; }

  void Play(const std::string& s) {
    ++writes;
    for (size_t i = 0; i < s.size(); ++i) {
      const char c = s[i];
      if (c == '<') {
        const size_t end = s.find('>', i);
        Token(s.substr(i + 1, end - i - 1));
        i = end;
      } else if (c == '\r') {
        col = 0;
      } else if (c == '\n') {
        if (row == bottom) {
          cells.erase(cells.begin() + top);
          cells.insert(cells.begin() + bottom, std::vector<Shown>(size_t(cols), Blank()));
        } else if (row + 1 < rows) {
          ++row;
        }
      } else if (uint8_t(c) >= 0xC0) {
        // UTF-8: a character of the CJK blocks is two columns wide here, others one.
        const size_t n = uint8_t(c) >= 0xF0 ? 4 : uint8_t(c) >= 0xE0 ? 3 : 2;
        const std::string text = s.substr(i, n);
        i += n - 1;
        const int width = n >= 3 && uint8_t(text[0]) >= 0xE3 ? 2 : 1;
        ASSERT_LE(col + width, cols) << "a wide character past the last column";
        cells[size_t(row)][size_t(col)] = Shown{'*', fg, bg, text};
        if (width == 2) cells[size_t(row)][size_t(col + 1)] = Shown{'>', fg, bg, {}};
        if (col + width < cols) col += width;
      } else {
        ASSERT_LT(col, cols) << "wrote past the last column";
        cells[size_t(row)][size_t(col)] = Shown{c, fg, bg, {}};
        if (col + 1 < cols) ++col;
      }
    }
  }
  void Token(const std::string& t) {
    int a = 0, b = 0;
    if (std::sscanf(t.c_str(), "cup %d,%d", &a, &b) == 2) {
      row = a;
      col = b;
    } else if (std::sscanf(t.c_str(), "cuf %d", &a) == 1) {
      col += a;
    } else if (std::sscanf(t.c_str(), "hpa %d", &a) == 1) {
      col = a;
    } else if (std::sscanf(t.c_str(), "csr %d,%d", &a, &b) == 2) {
      top = a;
      bottom = b;
      row = col = 0;
    } else if (t == "cub1") {
      if (col > 0) --col;
    } else if (t == "cuu1") {
      if (row > top || (row < top && row > 0)) --row;
    } else if (std::sscanf(t.c_str(), "cuu %d", &a) == 1) {
      // As a terminal does: the region's top stops a move from inside it.
      row = std::max(row - a, row >= top ? top : 0);
    } else if (t == "home") {
      row = col = 0;
    } else if (t == "ri") {
      // Scrolls down at the region's top, else moves up.
      if (row == top) {
        cells.erase(cells.begin() + bottom);
        cells.insert(cells.begin() + top, std::vector<Shown>(size_t(cols), Blank()));
      } else if (row > 0) {
        --row;
      }
    } else if (t == "el") {
      for (int c = col; c < cols; ++c) cells[size_t(row)][size_t(c)] = Blank();
    } else if (t == "off") {
      fg = bg = -1;
    } else if (std::sscanf(t.c_str(), "fg %d", &a) == 1) {
      fg = a;
    } else if (std::sscanf(t.c_str(), "bg %d", &a) == 1) {
      bg = a;
    } else {
      FAIL() << "unknown token " << t;
    }
  }
};

// One table serves both sides: MakeWriter builds its styles from it and ExpectShows looks up the
// expected colours in it.
struct Look {
  uint8_t attr;
  int fg, bg;
};
constexpr Look kLooks[] = {{kView, 15, 1}, {kCounter, 0, 7}, {kLabel, 14, 0}};

FrameWriter MakeWriter(bool bce, bool lastCellSafe = true, bool reverseIndex = true,
                       bool columnMove = true) {
  TerminalStrings t;
  t.cup = [](int r, int c) { return "<cup " + std::to_string(r) + "," + std::to_string(c) + ">"; };
  t.cuf = [](int n) { return "<cuf " + std::to_string(n) + ">"; };
  if (columnMove) t.hpa = [](int c) { return "<hpa " + std::to_string(c) + ">"; };
  t.csr = [](int a, int b) { return "<csr " + std::to_string(a) + "," + std::to_string(b) + ">"; };
  t.cub1 = "<cub1>";
  t.cuu1 = "<cuu1>";
  t.cud1 = "\n";
  t.cuu = [](int n) { return "<cuu " + std::to_string(n) + ">"; };
  t.home = "<home>";
  if (reverseIndex) t.ri = "<ri>";
  t.el = "<el>";
  t.bce = bce;
  t.lastCellSafe = lastCellSafe;
  std::vector<StyleStrings> styles(1);
  styles[0].full = "<off>";
  auto looks = std::make_unique<LookTable>();
  for (const Look& l : kLooks) {
    StyleStrings s;
    s.fg = "<fg " + std::to_string(l.fg) + ">";
    s.bg = "<bg " + std::to_string(l.bg) + ">";
    s.colours = s.fg + s.bg;
    s.full = "<off>" + s.colours;
    s.plain = false;
    for (auto& row : *looks) row[l.attr] = CellLook{uint16_t(styles.size()), false};
    styles.push_back(s);
  }
  std::array<GlyphBytes, 256> glyphs{};
  for (int b = 33; b < 127; ++b) glyphs[size_t(b)].bytes[0] = char(b);
  return FrameWriter(std::move(t), std::move(styles), std::move(looks), glyphs);
}

// The terminal shows grid, screen placed at (top, left): every cell's character, its colours
// when it is not a blank, and its background; the margin of a larger window stays blank in the
// terminal's own colours (a blank-to-end or a scroll there would paint it with bce).
void ExpectShows(const FakeTerminal& term, const CellGrid& grid, Placement p,
                 bool skipLastCell = false) {
  for (int r = 0; r < term.rows; ++r)
    for (int c = 0; c < term.cols; ++c) {
      if (r >= p.top && r < p.top + p.shownRows && c >= p.left && c < p.left + kCols) continue;
      const FakeTerminal::Shown& s = term.cells[size_t(r)][size_t(c)];
      ASSERT_EQ(s.ch, ' ') << "margin row " << r << " col " << c;
      ASSERT_EQ(s.bg, -1) << "margin row " << r << " col " << c;
    }
  for (int r = 0; r < p.shownRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      if (skipLastCell && r == p.shownRows - 1 && c == kCols - 1) continue;
      const Cell cell = grid[size_t(r)][size_t(c)];
      const FakeTerminal::Shown& s = term.cells[size_t(p.top + r)][size_t(p.left + c)];
      const char want = cell.ch > 32 && cell.ch < 127 ? char(cell.ch) : ' ';
      int fg = -1, bg = -1;
      for (const Look& l : kLooks)
        if (l.attr == cell.attr) fg = l.fg, bg = l.bg;
      ASSERT_EQ(s.ch, want) << "row " << r << " col " << c;
      ASSERT_EQ(s.bg, bg) << "row " << r << " col " << c;
      if (want != ' ') {
        ASSERT_EQ(s.fg, fg) << "row " << r << " col " << c;
      }
    }
}

// The view from firstLine on a screen of rows (25, or more with --fill): the records on all but
// the last two rows, the counter below them.
CellGrid View(int firstLine, int rows = kRows) {
  CellGrid g(rows);
  for (int r = 0; r < rows; ++r) g[size_t(r)].fill(Cell{' ', kView});
  for (int r = 0; r < rows - 2; ++r) {
    const std::string text = "line " + std::to_string(firstLine + r);
    for (size_t c = 0; c < text.size(); ++c) g[size_t(r)][c] = Cell{uint8_t(text[c]), kView};
    if ((firstLine + r) % 5 == 0)
      for (int c = 0; c < 4; ++c) g[size_t(r)][size_t(c)].attr = kLabel;
  }
  const std::string counter = " " + std::to_string(firstLine + rows - 3) + " ";
  for (size_t c = 0; c < counter.size(); ++c)
    g[size_t(rows - 2)][c] = Cell{uint8_t(counter[c]), kCounter};
  return g;
}

TEST(FrameWriterTest, OneLineMovesScrollTheViewAndSendOnlyWhatChanged) {
  for (bool bce : {true, false}) {
    SCOPED_TRACE(bce ? "bce" : "no bce");
    FakeTerminal term(kRows, kCols, bce);
    FrameWriter w = MakeWriter(bce);
    w.SetScrollRows(23);
    const Placement p{};
    w.Cleared(kRows, kCols, p);
    std::string out;
    w.Frame(View(1), 23, 4, out);
    term.Play(out);
    ExpectShows(term, View(1), p);

    out.clear();
    w.Frame(View(2), 23, 4, out);
    term.Play(out);
    ExpectShows(term, View(2), p);
    // The region once, the scroll, the new row and the counter's changed digit.
    EXPECT_NE(out.find("<csr 0,22>"), std::string::npos) << out;
    if (bce) {
      EXPECT_EQ(out, "<csr 0,22><cup 22,0>\nline 24<cup 23,2><fg 0><bg 7>4 ");
    } else {
      EXPECT_NE(out.find("<off><cup 22,0>\n"), std::string::npos) << out;
      EXPECT_LT(out.size(), 200u) << out;
    }

    out.clear();
    w.Frame(View(1), 23, 4, out);
    term.Play(out);
    ExpectShows(term, View(1), p);
    EXPECT_EQ(out.find("<csr"), std::string::npos) << "the region stays set: " << out;
    EXPECT_NE(out.find("<home><ri>"), std::string::npos) << out;

    out.clear();
    w.Frame(View(1), 23, 4, out);
    EXPECT_EQ(out, "") << "nothing changed";

    // Two frames before one write: the first one's closing cursor move is taken back.
    out.clear();
    w.Frame(View(1), 10, 10, out);
    w.Frame(View(1), 24, 70, out);
    EXPECT_EQ(out.find("<cup 10,10>"), std::string::npos) << out;
    term.Play(out);
    EXPECT_EQ(term.row, 24);
    EXPECT_EQ(term.col, 70);
  }
}

// The cursor left on the date row by the clock, in the view's colours: the scroll waits for the
// incoming row's first cell and goes out there, so the cursor goes to that cell at once, by the
// shortest way: up for a row written from its first column, straight to the cell after a label
// written last; up by a reverse index where that cannot scroll.
TEST(FrameWriterTest, AOneLineMoveGoesStraightToTheIncomingRowsFirstCell) {
  FakeTerminal term(kRows, kCols, true);
  FrameWriter w = MakeWriter(true);
  w.SetScrollRows(23);
  w.Cleared(kRows, kCols, Placement{});
  auto ticked = [](int firstLine, char second) {
    CellGrid g = View(firstLine);
    g[24][7] = Cell{uint8_t(second), kView};
    return g;
  };
  std::string out;
  w.Frame(View(1), 24, 76, out);
  w.Frame(View(2), 24, 76, out);  // the region is set: the cursor is known from here on
  w.Frame(ticked(2, '5'), 24, 76, out);
  term.Play(out);
  const struct {
    int firstLine;
    char second;
    int cursorRow, cursorCol;
    const char* starts;
  } frames[] = {
      {3, '5', 24, 76, "<cup 22,4>\n 25\r<fg 14>"},  // line 25 has a label
      {3, '6', 24, 76, "<hpa 7><fg 15><bg 1>6"},     // the clock alone
      {4, '6', 23, 4, "<cuu 2>\r\nline 26<cup 23,2><fg 0><bg 7>6 "},
      {5, '6', 23, 4, "<hpa 2>7<fg 15><bg 1><ri>\r\nline 27<cup 23,4>"},  // the counter first
  };
  for (const auto& f : frames) {
    out.clear();
    w.Frame(ticked(f.firstLine, f.second), f.cursorRow, f.cursorCol, out);
    term.Play(out);
    w.Sent();
    ExpectShows(term, ticked(f.firstLine, f.second), Placement{});
    EXPECT_EQ(out.rfind(f.starts, 0), 0u) << out;
  }
}

// A label coming in with the view's colours in force: the rest of its row goes first and the
// label after it, where the counter's colours follow anyway; the label goes first when nothing
// in other colours follows, so that the view's colours stay in force. The cursor goes on down to
// the date row by a line feed.
TEST(FrameWriterTest, ALabelThatComesInIsWrittenLastWhenOtherColoursFollow) {
  FakeTerminal term(kRows, kCols, true);
  FrameWriter w = MakeWriter(true);
  w.SetScrollRows(23);
  w.Cleared(kRows, kCols, Placement{});
  // The clock's tick, in the view's colours, leaves them in force.
  auto ticked = [](CellGrid g, char second) {
    g[24][7] = Cell{uint8_t(second), kView};
    return g;
  };
  auto send = [&](const CellGrid& g) {
    std::string out;
    w.Frame(g, 24, 76, out);
    term.Play(out);
    w.Sent();
    ExpectShows(term, g, Placement{});
    return out;
  };
  send(View(1));
  send(View(2));
  send(ticked(View(2), '1'));
  // Line 25 has a label, and the counter changes with it. The blank after the label is written
  // in the view's colours, as the row written in order has it.
  std::string out = send(ticked(View(3), '1'));
  EXPECT_EQ(out, "<cup 22,4>\n 25\r<fg 14><bg 0>line<cup 23,2><fg 0><bg 7>5\n<cuf 73>");
  // Line 30 comes in with the counter left as it was: the label first.
  send(ticked(View(7), '2'));
  send(ticked(View(7), '3'));
  CellGrid still = ticked(View(8), '3');
  still[23] = View(7)[23];
  out = send(still);
  EXPECT_EQ(out, "<cuu 2>\r\n<fg 14><bg 0>line<fg 15><bg 1> 30<cup 24,76>");
}

// A screen of as many rows as the window (--fill): drawn whole, its view scrolled as one region,
// and, when its rows change with the window, drawn afresh where it now stands.
TEST(FrameWriterTest, AScreenOfTheWindowsRowsIsDrawnAndScrolledWhole) {
  FakeTerminal term(60, kCols, true);
  FrameWriter w = MakeWriter(true);
  w.SetScrollRows(58);
  Placement p = PlaceIn(60, kCols, 60);
  ASSERT_EQ(p, (Placement{0, 0, 60}));
  w.Cleared(60, kCols, p);
  std::string out;
  w.Frame(View(1, 60), 58, 4, out);
  term.Play(out);
  ExpectShows(term, View(1, 60), p);
  out.clear();
  w.Frame(View(2, 60), 58, 4, out);
  term.Play(out);
  ExpectShows(term, View(2, 60), p);
  EXPECT_NE(out.find("<csr 0,57><cup 57,0>\nline 59"), std::string::npos) << out;
  EXPECT_LT(out.size(), 60u) << out;

  // The window kept its 60 rows, the screen now has 30 (say, a dialog's screen of other rows):
  // centred, every row of it written.
  p = PlaceIn(60, kCols, 30);
  ASSERT_EQ(p, (Placement{15, 0, 30}));
  term = FakeTerminal(60, kCols, true);
  w.Cleared(60, kCols, p);
  w.SetScrollRows(28);
  out.clear();
  w.Frame(View(5, 30), 20, 4, out);
  term.Play(out);
  ExpectShows(term, View(5, 30), p);
}

// Random pictures and moves, in a centred window and at the window's full size: the terminal
// always ends up showing the picture.
TEST(FrameWriterTest, TheTerminalAlwaysShowsThePicture) {
  std::mt19937 random(7);
  const uint8_t attrs[] = {kView, kCounter, kLabel};
  // The window's size, and where the screen stands in it: one column wider still puts it at
  // the left edge.
  // The last: a terminal that cannot scroll down, whose moves down are written row by row, and
  // that has no move to a column.
  const struct {
    int termRows, termCols;
    Placement p;
    bool rich;
  } windows[] = {{kRows, kCols, {}, true},
                 {kRows + 6, kCols + 20, {3, 10, kRows}, true},
                 {kRows - 1, kCols, {0, 0, kRows - 1}, true},
                 {kRows, kCols + 1, {0, 0, kRows}, true},
                 {kRows, kCols, {}, false}};
  for (const auto& [termRows, termCols, p, rich] : windows) {
    FakeTerminal term(termRows, termCols, true);
    FrameWriter w = MakeWriter(true, false, rich, rich);
    w.SetScrollRows(23);
    w.Cleared(termRows, termCols, p);
    CellGrid grid = View(1), given(kRows);
    std::vector<bool> changed;
    std::string out;
    for (int frame = 0; frame < 600; ++frame) {
      const int what = int(random() % 5);
      if (what == 4) {
        // Nothing changes: at most the cursor moves.
      } else if (what == 0) {
        grid = View(int(random() % 50) + 1);
      } else if (what == 1) {
        // A move of one line, up or down, with a new row coming in.
        const bool up = random() % 2;
        if (up)
          for (int r = 0; r + 1 < 23; ++r) grid[size_t(r)] = grid[size_t(r + 1)];
        else
          for (int r = 22; r > 0; --r) grid[size_t(r)] = grid[size_t(r - 1)];
        auto& fresh = grid[up ? 22 : 0];
        fresh.fill(Cell{' ', kView});
        for (int c = 0; c < int(random() % 80); ++c)
          fresh[size_t(c)] = Cell{uint8_t('a' + random() % 26), kView};
      } else {
        for (int n = int(random() % 30); n > 0; --n)
          grid[random() % kRows][random() % kCols] =
              Cell{uint8_t(random() % 3 ? 'A' + random() % 26 : ' '), attrs[random() % 3]};
      }
      // Half the frames come with what the caller knows of them, as the terminal backend
      // gives it: the scroll step and the rows that changed besides the rows that moved.
      const int cursorRow = p.top + int(random() % p.shownRows);
      const int cursorCol = p.left + int(random() % kCols);
      if (grid == given && random() % 2) {
        w.Cursor(cursorRow, cursorCol, out);
      } else if (random() % 2) {
        FrameHint hint{ScrollStep(given, grid, 23), &changed};
        changed.assign(size_t(kRows), false);
        for (int r = 0; r < kRows; ++r) {
          const bool moved = hint.step != 0 && r < 23 && r != (hint.step == 1 ? 22 : 0);
          changed[size_t(r)] = !moved && grid[size_t(r)] != given[size_t(r)];
        }
        w.Frame(grid, cursorRow, cursorCol, out, &hint);
      } else {
        w.Frame(grid, cursorRow, cursorCol, out);
      }
      given = grid;
      // Now and then two frames go out in one write.
      if (random() % 4 == 0) continue;
      term.Play(out);
      out.clear();
      w.Sent();
      SCOPED_TRACE("frame " + std::to_string(frame));
      // The bottom-right cell of a terminal that would scroll is never written.
      const bool fills = termRows == p.shownRows && termCols == kCols;
      if (fills) {
        ASSERT_EQ(term.cells[size_t(termRows - 1)][size_t(termCols - 1)].ch, ' ');
      }
      ASSERT_NO_FATAL_FAILURE(ExpectShows(term, grid, p, fills));
    }
  }
}

}  // namespace
}  // namespace ravelo

namespace ravelo {
namespace {

// Cells of text as written go out as their UTF-8 bytes, a wide one moving the cursor two columns,
// so that whatever is sent after them lands where the picture has it.
TEST(FrameWriterTest, CharactersAsWrittenGoOutAsUtf8AndWideOnesTakeTwoColumns) {
  GraphemePool pool;
  const uint16_t zhe = pool.Intern("Ж"), ta = pool.Intern("田");
  auto grid = [&](int shift) {
    CellGrid g = View(1);
    auto& row = g[3];
    for (int c = 0; c < kCols; ++c) row[size_t(c)] = Cell{' ', kView};
    // "Ж田x" from column shift, then "田" in the last two columns.
    row[size_t(shift)] = Cell{'?', kView, zhe};
    row[size_t(shift + 1)] = Cell{'?', kView, ta};
    row[size_t(shift + 2)] = Cell{' ', kView, kWideTail};
    row[size_t(shift + 3)] = Cell{'x', kView};
    row[kCols - 2] = Cell{'?', kView, ta};
    row[kCols - 1] = Cell{' ', kView, kWideTail};
    return g;
  };
  for (bool bce : {true, false}) {
    FakeTerminal term(kRows, kCols, bce);
    FrameWriter w = MakeWriter(bce);
    w.UseGraphemes(&pool);
    w.SetScrollRows(23);
    w.Cleared(kRows, kCols, Placement{});
    for (int shift : {0, 5, 6, 0}) {
      std::string out;
      w.Frame(grid(shift), 23, 4, out);
      term.Play(out);
      const auto& row = term.cells[3];
      EXPECT_EQ(row[size_t(shift)].text, "Ж") << shift;
      EXPECT_EQ(row[size_t(shift + 1)].text, "田") << shift;
      EXPECT_EQ(row[size_t(shift + 2)].ch, '>') << shift;
      EXPECT_EQ(row[size_t(shift + 3)].ch, 'x') << shift;
      EXPECT_EQ(row[kCols - 2].text, "田") << shift;
      for (int c = shift + 4; c < kCols - 2; ++c)
        EXPECT_EQ(row[size_t(c)].ch, ' ') << shift << " " << c;
      // The rows around it are untouched by the wider characters.
      EXPECT_EQ(term.cells[4][0].ch, 'l');
    }
  }
}

}  // namespace
}  // namespace ravelo
