#include "browser/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <map>
#include <thread>

#include "browser/status_rows.h"
#include "search/terms.h"
#include "support/screen_helpers.h"

namespace ravelo {
namespace {

using test::Bg;
using test::Fg;
using test::RowText;

std::string Pad(std::string s) {
  s.resize(80, ' ');
  return s;
}

// Columns [from, to] of a row all have these colours.
::testing::AssertionResult Colored(const Console& con, int row, int from, int to, int fg, int bg) {
  for (int c = from; c <= to; ++c)
    if (Fg(con, row, c) != fg || Bg(con, row, c) != bg)
      return ::testing::AssertionFailure() << "row " << row << " col " << c << " is "
                                           << Fg(con, row, c) << " on " << Bg(con, row, c);
  return ::testing::AssertionSuccess();
}

struct BrowserRenderTest : ::testing::Test {
  test::HeadlessConsole h;
  Console& con = h.con;
  std::vector<Query> orTerms = std::vector<Query>(kMaxTerms),
                     andTerms = std::vector<Query>(kMaxTerms);
  Query searchText{"@#$"};

  BrowserRenderTest() {
    con.SetColors(15, 1);
    con.ClearScreen();
  }
  Highlights Lights(int orCount = 0, int andCount = 0) {
    return {searchText.Compared(), std::span<const Query>(orTerms).first(size_t(orCount)),
            std::span<const Query>(andTerms).first(size_t(andCount))};
  }
  // Draws one record on row 1 the way a redraw does.
  void Draw(const std::string& record, int orCount = 0, int andCount = 0) {
    con.MoveCursor(1, 1);
    DrawRecordHighlighted(con, record, Lights(orCount, andCount));
  }
};

TEST(BrowserShrinkTerm, DropsTrailingWordsAndBlanksUntilFound) {
  struct Case {
    const char* term;
    const char* foldedRecord;
    Match want;
  } cases[] = {
      {"smith", "dr smith", {4, 5}},
      {"smith john", "dr smith, jane", {4, 5}},
      {"jane smith doe", "x jane smith", {3, 10}},
      {"a b c", "a b", {1, 3}},
      {"smith  ", "smith", {1, 5}},         // trailing blanks dropped one at a time
      {"smith   john", "smith x", {1, 6}},  // keeps the blanks before the last blank
      {" jones smith", "x jones y", {2, 6}},
      {" jones smith", "jones", {0, 0}},  // never below a leading blank and its word
      {" ", "a b", {2, 1}},
      {"xyz", "abc", {0, 0}},
      {"JONES", "mr jones", {4, 5}},  // the term is compared folded
      {"M\x9aLLER", "herr muller", {6, 6}},
      {"jones", "mr jones jones", {4, 5}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShrinkTerm(Query(c.term), c.foldedRecord), c.want) << '"' << c.term << '"';
}

TEST_F(BrowserRenderTest, LabelsArePrintedAtColumnOneInTheirOwnCase) {
  struct Case {
    std::string record;
    std::string shown;  // columns 1 to 9
    int labelWidth;     // columns in label colours from column 1
  } cases[] = {
      {Pad(std::string(29, ' ') + "NAME: Smith"), "NAME:    ", 5},
      {Pad("   Name: Smith"), "   Name: ", 0},
      {Pad("   name: smith"), "   name: ", 0},
      {Pad("    PhD, EDUCATIONAL studies"), "EDUCATION", 9},
      // Several labels: each in table order, the later over the earlier.
      {Pad("xxxxxxxxxxxx ADDRESS: NAME:"), "ADDRESS:x", 8},
      {Pad("TEACHING: and NAME:"), "TEACHING:", 9},
  };
  for (const auto& c : cases) {
    Draw(c.record);
    EXPECT_EQ(RowText(con, 1, 1, 9), c.shown) << c.record;
    if (c.labelWidth > 0) {
      EXPECT_TRUE(Colored(con, 1, 1, c.labelWidth, 14, 0)) << c.record;
    }
    EXPECT_TRUE(Colored(con, 1, c.labelWidth + 1, 80, 15, 1)) << c.record;
  }
  // The record's own occurrence of a mid-line label keeps the record's colours.
  Draw(cases[0].record);
  EXPECT_EQ(RowText(con, 1, 30, 34), "NAME:");
}

TEST_F(BrowserRenderTest, StarLineIsLightCyanOnTheBackgroundInForce) {
  Draw(Pad("** Visiting staff"));
  EXPECT_EQ(RowText(con, 1, 1, 17), "** Visiting staff");
  EXPECT_TRUE(Colored(con, 1, 1, 80, 11, 1));

  // With a label the background is already black; the record covers the label again.
  Draw(Pad("** NAME: Visitor"));
  EXPECT_EQ(RowText(con, 1, 1, 16), "** NAME: Visitor");
  EXPECT_TRUE(Colored(con, 1, 1, 80, 11, 0));

  Draw(Pad(" ** not at the start"));
  EXPECT_TRUE(Colored(con, 1, 1, 80, 15, 1));
}

TEST_F(BrowserRenderTest, HighlightsAndOverOrOverSearchTextAtTheFirstOccurrence) {
  searchText = Query("alpha beta gamma");
  orTerms[0] = Query("beta gamma");
  andTerms[0] = Query("gamma");
  Draw(Pad("Alpha Beta GAMMA, alpha beta gamma"), 1, 1);
  EXPECT_EQ(RowText(con, 1, 1, 16), "Alpha Beta GAMMA");  // the record's own spelling
  EXPECT_TRUE(Colored(con, 1, 1, 6, 13, 1));
  EXPECT_TRUE(Colored(con, 1, 7, 11, 10, 1));
  EXPECT_TRUE(Colored(con, 1, 12, 16, 12, 1));
  EXPECT_TRUE(Colored(con, 1, 17, 80, 15, 1));  // the second occurrence stays plain
  EXPECT_EQ(con.Foreground(), 15);
  EXPECT_EQ(con.Background(), 1);
}

TEST_F(BrowserRenderTest, TermsAreShortenedAndEveryTermInUseIsLookedFor) {
  orTerms[0] = Query("smith john");  // only the first word occurs
  orTerms[1] = Query("zzz");
  orTerms[2] = Query("room");
  orTerms[3] = Query("phone");  // beyond the count: not used
  andTerms[0] = Query("jones");
  Draw(Pad("Dr Smith, JONES room phone"), 3, 1);
  EXPECT_EQ(RowText(con, 1, 4, 8), "Smith");
  EXPECT_TRUE(Colored(con, 1, 4, 8, 10, 1));
  EXPECT_TRUE(Colored(con, 1, 9, 10, 15, 1));
  EXPECT_TRUE(Colored(con, 1, 11, 15, 12, 1));
  EXPECT_EQ(RowText(con, 1, 11, 15), "JONES");
  EXPECT_TRUE(Colored(con, 1, 17, 20, 10, 1));
  EXPECT_TRUE(Colored(con, 1, 21, 80, 15, 1));
}

TEST_F(BrowserRenderTest, HighlightsCoverTheCellsThatMatchWhateverTheirCaseAndAccents) {
  searchText = Query("muller");
  orTerms[0] = Query("CAFE");
  andTerms[0] = Query("zoe");
  // "M\x9aller" is MÜller, "Caf\x82" Café and "Zo\x89" Zoë in code page 437.
  Draw(Pad("Dr M\x9aller, Caf\x82 Zo\x89 zoo"), 1, 1);
  EXPECT_TRUE(Colored(con, 1, 1, 3, 15, 1));
  EXPECT_TRUE(Colored(con, 1, 4, 9, 13, 1));
  EXPECT_TRUE(Colored(con, 1, 10, 11, 15, 1));
  EXPECT_TRUE(Colored(con, 1, 12, 15, 10, 1));
  EXPECT_TRUE(Colored(con, 1, 16, 16, 15, 1));
  EXPECT_TRUE(Colored(con, 1, 17, 19, 12, 1));
  EXPECT_TRUE(Colored(con, 1, 20, 80, 15, 1));
}

// Terms over a line as written: "Mo Yan, 莫言 Кудряшов", whose record is its romanization
// "Mo Yan, mo yan Kudrasov". Columns: 莫 9-10, 言 11-12, Кудряшов 14-21. And over "Mo Yan Smith",
// a line of ASCII, which has no line as written of its own: its record is the line.
TEST_F(BrowserRenderTest, TermsOverALineAsWrittenAreShownOnTheCharactersThatHoldThem) {
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
  const std::string written = "Mo Yan, 莫言 Кудряшов";
  const std::string record = Pad("Mo Yan, mo yan Kudrasov");
  struct Case {
    const char* what;
    Query term;
    int from, to;  // the columns in the term's colour; 0 for none
    bool ascii = false;
  } cases[] = {
      {"Han as written, not the romanization's first mo", Query("mo", "莫"), 9, 10},
      {"a Latin term in the record", Query("yan"), 4, 6},
      {"a Latin spelling the record lacks", Query("kudryashov"), 14, 21},
      {"a term shortened to its first word", Query("mo lee", "莫 lee"), 9, 10},
      {"Han the line lacks", Query("mo", "墨"), 0, 0},
      {"Han over a line of ASCII", Query("mo", "莫"), 0, 0, true},
      {"Latin over a line of ASCII", Query("smith"), 8, 12, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool asOr : {true, false}) {
      orTerms[0] = andTerms[0] = c.term;
      con.MoveCursor(1, 1);
      Highlights lights = Lights(asOr ? 1 : 0, asOr ? 0 : 1);
      lights.viewAsWritten = true;
      DrawRecordHighlighted(con, c.ascii ? Pad("Mo Yan Smith") : record, lights,
                            c.ascii ? std::string() : written);
      const int fg = asOr ? 10 : 12;
      if (c.from > 0) {
        EXPECT_TRUE(Colored(con, 1, c.from, c.to, fg, 1));
        EXPECT_TRUE(Colored(con, 1, 1, c.from - 1, 15, 1));
        EXPECT_TRUE(Colored(con, 1, c.to + 1, 80, 15, 1));
      } else {
        EXPECT_TRUE(Colored(con, 1, 1, 80, 15, 1));
      }
    }
  }
  // F2's text in Han, as the terms: not on the "Mo" of a line of ASCII.
  searchText = Query("mo", "莫");
  Highlights lights = Lights();
  lights.searchTyped = "莫";
  lights.searchAsWritten = lights.viewAsWritten = true;
  con.MoveCursor(1, 1);
  DrawRecordHighlighted(con, Pad("Mo Yan Smith"), lights);
  EXPECT_TRUE(Colored(con, 1, 1, 80, 15, 1));
  std::setlocale(LC_CTYPE, saved.c_str());
}

TEST_F(BrowserRenderTest, NoSearchTextHighlightsOnlyALiteralMarker) {
  Draw(Pad("plain record"));
  EXPECT_TRUE(Colored(con, 1, 1, 80, 15, 1));
  Draw(Pad("odd @#$ text"));
  EXPECT_TRUE(Colored(con, 1, 5, 7, 13, 1));
}

TEST_F(BrowserRenderTest, ControlCharactersInARecordActOnTheScreen) {
  // A tab pushes the rest of the record on, so its last six characters wrap onto row 2.
  std::string tabbed = Pad("A\tB");
  tabbed.replace(74, 6, "XYZ123");
  Draw(tabbed);
  EXPECT_EQ(RowText(con, 1, 1, 9), "A       B");
  EXPECT_EQ(RowText(con, 2, 1, 6), "XYZ123");

  // A form feed clears rows 1 to 24 and the rest of the record starts at row 1, column 1.
  con.MoveCursor(5, 1);
  con.PrintText("old row five");
  con.MoveCursor(3, 1);
  DrawRecordHighlighted(con, Pad("ABC\fDEF"), Lights());
  EXPECT_EQ(RowText(con, 1, 1, 4), "DEF ");
  EXPECT_EQ(RowText(con, 3, 1, 12), std::string(12, ' '));
  EXPECT_EQ(RowText(con, 5, 1, 12), std::string(12, ' '));
}

TEST_F(BrowserRenderTest, DrawingARowEmptiesTheTypeAheadButTheFirstViewDoesNot) {
  h.keys.TypeAhead("x");
  con.MoveCursor(1, 1);
  DrawRecord(con, Pad("first view"));
  EXPECT_EQ(h.keys.typeAhead.size(), 1u);
  Draw(Pad("redraw"));
  EXPECT_TRUE(h.keys.typeAhead.empty());
}

struct BrowserRedrawTest : BrowserRenderTest {
  // Records "line 1" ... "line n", with extra text on chosen records.
  void OpenFile(int n, std::map<int, std::string> extra = {}) {
    std::string bytes;
    for (int i = 1; i <= n; ++i) bytes += Pad("line " + std::to_string(i) + extra[i]);
    h.dir.Write("view.rnd", bytes);
    con.OpenRecordFile("view.rnd", 1, 80);
  }
};

TEST_F(BrowserRedrawTest, ShowsTheTwentyThreeRecordsEndingAtBottomLineAndTheCounter) {
  OpenFile(100, {{79, " NAME: x"}});
  con.SetColors(12, 7);  // left behind by a dialog or the date error
  RedrawView(con, 100, Lights());
  for (int row = 1; row <= 23; ++row)
    if (row != 2) {
      EXPECT_EQ(RowText(con, row, 1, 8), Pad("line " + std::to_string(77 + row)).substr(0, 8));
    }
  EXPECT_EQ(RowText(con, 2, 1, 8), "NAME:79 ");
  EXPECT_TRUE(Colored(con, 2, 1, 5, 14, 0));
  EXPECT_TRUE(Colored(con, 1, 1, 80, 15, 1));
  EXPECT_EQ(RowText(con, 24, 1, 6), " 100  ");
  EXPECT_TRUE(Colored(con, 24, 1, 5, 0, 7));
  EXPECT_FALSE(con.AtEndOfFile(1));
  EXPECT_EQ(con.RecordBuffer(1).substr(0, 8), "line 100");
  EXPECT_EQ(con.Foreground(), 15);
  EXPECT_EQ(con.Background(), 1);
  EXPECT_EQ(h.keys.flushes, 23);
}

TEST_F(BrowserRedrawTest, RecordsPastTheEndAreBlankRowsWithoutHighlights) {
  OpenFile(30);
  searchText = Query("line");
  RedrawView(con, 32, Lights());
  EXPECT_EQ(RowText(con, 21, 1, 7), "line 30");
  EXPECT_TRUE(Colored(con, 21, 1, 4, 13, 1));
  for (int row : {22, 23}) {
    EXPECT_EQ(RowText(con, row), std::string(80, ' '));
    EXPECT_EQ(con.Cells()[size_t(row - 1)][0].ch, 0);  // code 0 cells, shown blank
    EXPECT_TRUE(Colored(con, row, 1, 80, 15, 1));
  }
  EXPECT_TRUE(con.AtEndOfFile(1));
}

// Row 24 shows exactly the bottom line's number whatever stood there before: the field is
// blanked in the view colours, a number too long for it pushes the menu right without cutting a
// label, and the menu goes back after it.
TEST_F(BrowserRedrawTest, TheCounterShowsExactlyTheBottomLine) {
  const std::string menu =
      " [F1] HELP  [F2] Search  [F5] Multi-Search  [Enter] More  [Esc] EXIT   ";
  const std::string withoutExit = menu.substr(0, menu.size() - 14);
  auto row = [](const std::string& counter, int menuAt, const std::string& menuText) {
    std::string r = counter + std::string(size_t(menuAt - 1) - counter.size(), ' ') + menuText;
    return r + std::string(80 - r.size(), ' ');
  };
  struct Case {
    int64_t before, after;
    std::string row24;
  };
  const Case cases[] = {
      {32990, 23, row(" 23 ", 10, menu)},
      {2000000, 23, row(" 23 ", 10, menu)},
      {9999999, 1234, row(" 1234 ", 10, menu)},  // seven digits: the widest that fits
      {23, 9999999, row(" 9999999 ", 10, menu)},
      {23, 12345678, row(" 12345678 ", 11, menu.substr(0, 70))},  // EXIT's blanks give way
      {12345678, 23, row(" 23 ", 10, menu)},
      {1234, 123456789012, row(" 123456789012 ", 15, withoutExit)},
      {123456789012, 1234, row(" 1234 ", 10, menu)},
      {12345678, 123456789, row(" 123456789 ", 12, menu.substr(0, 69))},
  };
  OpenFile(30);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + " then " + std::to_string(c.after));
    StatusRows(con, 23, std::string(37, 's'));
    RedrawView(con, c.before, Lights());
    RedrawView(con, c.after, Lights());
    EXPECT_EQ(RowText(con, 24), c.row24);
    const int width = int(std::to_string(c.after).size()) + 2;
    EXPECT_TRUE(Colored(con, 24, 1, width, 0, 7));
    const int menuAt = std::max(10, width + 1);
    if (menuAt > width + 1) {
      EXPECT_TRUE(Colored(con, 24, width + 1, menuAt - 1, 15, 1));
    }
    EXPECT_EQ(Bg(con, 24, menuAt), 2);  // the menu's first field
  }
}

// Rows put back from an earlier redraw are the cells drawing them makes: after a move of a line
// either way, with other highlights, over another record file with the same record numbers, and
// around a record whose tab reaches into the next row. The rows drawn are kept per thread: a new
// thread draws the same screen history with every row drawn.
TEST_F(BrowserRedrawTest, RowsPutBackAreThoseAFreshRedrawMakes) {
  const std::map<int, std::string> marked = {{41, " NAME: x"}, {44, " ** y"}, {47, " hit"}};
  std::map<int, std::string> tabbed = marked;
  tabbed[45] = "\t" + std::string(70, 'w') + "tail";
  struct Step {
    const char* what;
    int64_t bottom;
    bool otherFile;
    const char* search;
    std::map<int, std::string> extra;
  };
  const Step steps[] = {
      {"first view", 50, false, "hit", marked},   {"down", 51, false, "hit", marked},
      {"up", 50, false, "hit", marked},           {"other search", 50, false, "line 4", marked},
      {"other file", 51, true, "line 4", marked}, {"a tab in view", 51, true, "hit", tabbed},
      {"down past it", 52, true, "hit", tabbed},
  };
  OpenFile(60, marked);
  test::HeadlessConsole fresh;
  fresh.con.SetColors(15, 1);
  fresh.con.ClearScreen();
  bool other = false;
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    auto open = [&](Console& c, test::TempDir& dir) {
      std::string bytes;
      for (int i = 1; i <= 60; ++i) {
        const auto e = st.extra.find(i);
        bytes += Pad((st.otherFile ? "rec " : "line ") + std::to_string(i) +
                     (e == st.extra.end() ? "" : e->second));
      }
      c.CloseFile();
      dir.Write(st.otherFile ? "other.rnd" : "view.rnd", bytes);
      c.OpenRecordFile(st.otherFile ? "other.rnd" : "view.rnd", 1, 80);
    };
    const bool reopen = st.otherFile != other || st.otherFile;
    other = st.otherFile;
    if (reopen) open(con, h.dir);
    searchText = Query(st.search);
    RedrawView(con, st.bottom, Lights());

    std::thread([&] {
      if (reopen || &st == steps) open(fresh.con, fresh.dir);
      RedrawView(fresh.con, st.bottom, Lights());
    }).join();
    for (int row = 1; row <= 24; ++row)
      EXPECT_TRUE(con.Cells()[size_t(row - 1)] == fresh.con.Cells()[size_t(row - 1)])
          << "row " << row << ": " << RowText(con, row) << " / " << RowText(fresh.con, row);
    EXPECT_EQ(con.CursorRow(), fresh.con.CursorRow());
    EXPECT_EQ(con.CursorCol(), fresh.con.CursorCol());
    EXPECT_EQ(h.keys.flushes, fresh.keys.flushes);
  }
}

}  // namespace
}  // namespace ravelo
