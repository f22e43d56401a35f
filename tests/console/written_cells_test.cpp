/*
 * Tests how a text is cut into screen cells, how a console prints those cells, and what is dropped
 * or replaced before a text goes to a terminal. The table test hands whole strings to SplitWritten
 * and checks kind, width, content and byte range of the cells; the printing tests write through a
 * console and read its grid back with Row. Both take their widths from the process-wide locale, so
 * their shared fixture sets C.UTF-8 first and restores the earlier locale afterwards.
 */
#include "console/written_cells.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "charset/cp437.h"
#include "support/screen_helpers.h"

namespace ravelo {
namespace {

// Widths follow the C library's table in a UTF-8 locale, as the terminal's do.
struct Utf8Locale : ::testing::Test {
  void SetUp() override {
    // Copied into a string because the next setlocale call may overwrite what the returned pointer
    // refers to, and TearDown needs the old name.
    saved_ = std::setlocale(LC_CTYPE, nullptr);
    // A skip here leaves out the test body, but TearDown still runs; saved_ is set by then, so
    // there is a name to restore.
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
  }
  void TearDown() override { std::setlocale(LC_CTYPE, saved_.c_str()); }
  std::string saved_;
};

using Kind = WrittenCell::Kind;

struct CellCase {
  const char* what;
  std::string text;
  // Per character: its kind, its width, and what it shows (its byte for kByte).
  std::vector<std::tuple<Kind, int, std::string>> cells;
};

using CellTable = Utf8Locale;

TEST_F(CellTable, OneCellACharacterTwoForAWideOne) {
  const std::string acute = "\xCC\x81";
  std::string manyMarks = "a";
  // One byte of base and 100 marks of two bytes make 201 bytes. The row for it expects 31, which
  // is 1 + 15 * 2, so the cut falls between two marks and not inside one.
  for (int i = 0; i < 100; ++i) manyMarks += acute;
  const CellCase cases[] = {
      {"ASCII is its byte", "ab", {{Kind::kByte, 1, "a"}, {Kind::kByte, 1, "b"}}},
      {"a control is its byte, for the screen to act on as ever",
       "\t\x1b",
       {{Kind::kByte, 1, "\t"}, {Kind::kByte, 1, "\x1b"}}},
      {"a letter code page 437 has is its byte", "ü", {{Kind::kByte, 1, "\x81"}}},
      {"Greek mu is not the micro sign code page 437 shows",
       "μµ",
       {{Kind::kText, 1, "μ"}, {Kind::kByte, 1, "\xE6"}}},
      {"a base and its combining mark are one cell",
       "e" + acute + "x",
       {{Kind::kText, 1, "e" + acute}, {Kind::kByte, 1, "x"}}},
      {"Cyrillic", "Гр", {{Kind::kText, 1, "Г"}, {Kind::kText, 1, "р"}}},
      {"Han takes two cells", "田中", {{Kind::kText, 2, "田"}, {Kind::kText, 2, "中"}}},
      {"Hangul syllable from jamo is one wide cell",
       "\xE1\x84\x80\xE1\x85\xA1",  // U+1100 U+1161
       {{Kind::kText, 2, "\xE1\x84\x80\xE1\x85\xA1"}}},
      {"an emoji takes two cells", "😀", {{Kind::kText, 2, "😀"}}},
      // The terminal gives each part of these that wcwidth counts a column or two of its own.
      {"a spacing vowel sign takes a cell of its own, a combining one none",
       "मा हु",
       {{Kind::kText, 1, "म"},
        {Kind::kText, 1, "ा"},
        {Kind::kByte, 1, " "},
        {Kind::kText, 1, "हु"}}},
      {"a skin tone takes two cells after its emoji",
       "👍🏽",
       {{Kind::kText, 2, "👍"}, {Kind::kText, 2, "🏽"}}},
      {"a flag's two letters take a cell each",
       "🇩🇪",
       {{Kind::kText, 1, "🇩"}, {Kind::kText, 1, "🇪"}}},
      {"what a zero-width joiner joins stays in its cell",
       "👨\u200D👩",
       {{Kind::kText, 2, "👨\u200D👩"}}},
      {"a zero-width space is left out",
       "a\u200Bb",
       {{Kind::kByte, 1, "a"}, {Kind::kLeftOut, 0, ""}, {Kind::kByte, 1, "b"}}},
      {"direction controls are left out",
       "\u202Eab\u202C\u2067",
       {{Kind::kLeftOut, 0, ""},
        {Kind::kByte, 1, "a"},
        {Kind::kByte, 1, "b"},
        {Kind::kLeftOut, 0, ""},
        {Kind::kLeftOut, 0, ""}}},
      {"a byte-order mark inside a line is left out",
       "\uFEFFa",
       {{Kind::kLeftOut, 0, ""}, {Kind::kByte, 1, "a"}}},
      {"a C1 control shows a mark", "\u0085", {{Kind::kMark, 1, ""}}},
      {"a mark without a base stands on its own",
       acute + "a",
       {{Kind::kLoneMarks, 1, acute}, {Kind::kByte, 1, "a"}}},
      {"a run of marks keeps only a few bytes",
       manyMarks,
       {{Kind::kText, 1, manyMarks.substr(0, 31)}}},
      {"Arabic stays in stored order", "عب", {{Kind::kText, 1, "ع"}, {Kind::kText, 1, "ب"}}},
  };
  // Shared by the whole loop, so SplitWritten has to replace what the previous case left; added to
  // it, the counts would not match.
  std::vector<WrittenCell> cells;
  for (const CellCase& c : cases) {
    SplitWritten(c.text, cells);
    // Fatal, because the loop below indexes c.cells by the size of cells.
    ASSERT_EQ(cells.size(), c.cells.size()) << c.what;
    size_t at = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
      const auto& [kind, width, shows] = c.cells[i];
      EXPECT_EQ(cells[i].kind, kind) << c.what << " #" << i;
      EXPECT_EQ(cells[i].width, width) << c.what << " #" << i;
      // The content of kMark and kLeftOut cells is not compared; the empty strings in their rows
      // only fill the tuple.
      if (kind == Kind::kByte) {
        EXPECT_EQ(std::string(1, char(cells[i].byte)), shows) << c.what << " #" << i;
      } else if (kind == Kind::kText || kind == Kind::kLoneMarks) {
        EXPECT_EQ(std::string(cells[i].bytes), shows) << c.what << " #" << i;
      }
      EXPECT_EQ(cells[i].begin, at) << c.what;
      at = cells[i].end;
    }
    // The run of marks must end at 201 too, although its cell keeps 31 bytes.
    EXPECT_EQ(at, c.text.size()) << c.what;
  }
}

struct PrintWritten : Utf8Locale {
  HeadlessBackend keys;
  // Members are built in the order they are declared, so keys has to stand before con.
  Console con{keys, "."};
  // The row's cells as text: code page 437 bytes as themselves, text as written in [..], the
  // right half of a wide character as '>'.
  std::string Row(int row, int to = 12) {
    std::string s;
    for (int c = 1; c <= to; ++c) {
      if (con.CellIsWideTail(row, c))
        s += '>';
      else if (!con.ReadCellText(row, c).empty())
        s += "[" + std::string(con.ReadCellText(row, c)) + "]";
      else
        s += char(con.ReadCellChar(row, c));
    }
    return s;
  }
};

TEST_F(PrintWritten, PutsEachCharacterInItsCellsAndCutsWhatDoesNotFit) {
  con.MoveCursor(3, 1);
  // 2 + 2 + 1 + 2 + 1 columns fill the limit of 8 exactly; the result is the number of columns
  // used.
  EXPECT_EQ(con.PrintWritten("田中 学!", 8), 8);
  EXPECT_EQ(Row(3, 9), "[田]>[中]> [学]>! ");
  // A wide character that would reach past the last column is left off, with what follows.
  con.MoveCursor(4, 1);
  // After abc one column of the four is left and 田 needs two. Printing stops there, so x is not
  // moved up into the free column.
  EXPECT_EQ(con.PrintWritten("abc田x", 4), 3);
  EXPECT_EQ(Row(4, 5), "abc  ");
  con.MoveCursor(5, 79);
  EXPECT_EQ(con.PrintWritten("田"), 2);  // columns 79 and 80
  con.MoveCursor(5, 80);
  // Without a limit the row's end is the bound: one column is left, so nothing is printed and the
  // cursor stays.
  EXPECT_EQ(con.PrintWritten("田"), 0);
  EXPECT_EQ(con.CursorCol(), 80);
}

TEST_F(PrintWritten, AnOverwrittenHalfTakesTheOtherHalfWithIt) {
  con.MoveCursor(2, 1);
  con.PrintWritten("田中");
  con.MoveCursor(2, 2);  // the right half of 田
  // 田 lies in columns 1 and 2, so x in column 2 must blank column 1. In the same way y in column 3
  // blanks column 4.
  con.PrintText("x");
  con.MoveCursor(2, 3);  // the left half of 中
  con.PrintText("y");
  EXPECT_EQ(Row(2, 5), " xy  ");
  // A text over several of them at once: the halves outside it go with their other halves.
  con.MoveCursor(3, 1);
  con.PrintWritten("田中学");
  con.MoveCursor(3, 2);
  // Columns 2 to 4 are overwritten: 田 loses its right half and column 1 turns blank, 中 is replaced
  // whole, and 学 in columns 5 and 6 is untouched.
  con.PrintText("xyz");
  EXPECT_EQ(Row(3, 7), " xyz[学]> ");
  con.MoveCursor(2, 1);
  con.PrintWritten("Кудряшов");
  EXPECT_EQ(Row(2, 9), "[К][у][д][р][я][ш][о][в] ");
}

TEST_F(PrintWritten, ControlsActAsTheyDoInARecord) {
  con.MoveCursor(6, 1);
  // The tab moves from column 2 to column 9, which leaves seven blanks between a and Ж.
  con.PrintWritten("a\tЖ");
  EXPECT_EQ(Row(6, 10), "a       [Ж] ");
  EXPECT_EQ(keys.bells, 0);
}

TEST_F(PrintWritten, AFullPoolStartsAfreshWithWhatTheScreenShows) {
  con.MoveCursor(1, 1);
  con.PrintWritten("Жук");
  // Every Han character of the basic block is more than the pool holds.
  for (char32_t cp = 0x4E00; cp < 0x4E00 + 3 * GraphemePool::kMaxEntries; ++cp) {
    std::string s;
    cp437::AppendUtf8(s, cp);
    // Back to the same cells each time, so the screen shows just four of these texts at once:
    // three letters on row 1 and one character here.
    con.MoveCursor(2, 1);
    con.PrintWritten(s);
  }
  // Row 1 was written once, before the loop, so its texts must outlive each fresh start of the
  // pool.
  EXPECT_EQ(Row(1, 3), "[Ж][у][к]");
  std::string last;
  cp437::AppendUtf8(last, 0x4E00 + 3 * GraphemePool::kMaxEntries - 1);
  EXPECT_EQ(Row(2, 2), "[" + last + "]>");
}

TEST(ForTerminal, LeavesOutWhatATerminalWouldActOnAndKeepsTheRest) {
  const std::string mark(kUnshowableMark);
  // Invisible controls vanish, while a C1 control or a stray byte is replaced by the mark and the
  // text after it stays. The raw \x9B has a literal of its own because a hex escape would take the
  // following 2 as another digit.
  struct Case {
    const char* what;
    std::string in, out;
  } cases[] = {
      {"right-to-left override and its pop", "a\u202Eevil\u202Cb", "aevilb"},
      {"isolates and marks of direction", "\u2067x\u2069\u200Fy\u200E", "xy"},
      {"zero-width space, byte order mark, soft hyphen", "a\u200Bb\uFEFFc\u00ADd", "abcd"},
      {"line and paragraph separators", "a\u2028b\u2029c", "abc"},
      {"joiners stay with what they join", "\U0001F469\u200D\U0001F4BB \u0915\u094D\u200C",
       "\U0001F469\u200D\U0001F4BB \u0915\u094D\u200C"},
      {"a C1 control in UTF-8", "csi \u009B2J", "csi " + mark + "2J"},
      {"a byte that is not UTF-8",
       "csi \x9B"
       "2J",
       "csi " + mark + "2J"},
      {"names, marks and line ends as they are", "Кудряшов, 田中 学, e\u0301\n",
       "Кудряшов, 田中 学, e\u0301\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(ForTerminal(c.in), c.out) << c.what;
}

}  // namespace
}  // namespace ravelo
