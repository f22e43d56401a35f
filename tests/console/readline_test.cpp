#include <gtest/gtest.h>

#include <clocale>

#include "console/keys.h"
#include "support/screen_helpers.h"

namespace ravelo {
namespace {

using test::RowText;

struct ReadLineTest : ::testing::Test {
  // Declared before con, whose constructor takes it.
  HeadlessBackend keys;
  Console con{keys, "."};
  std::string Read(std::initializer_list<std::string> script) {
    keys.Keys(script);
    keys.Keys({key::kEnter});
    con.MoveCursor(5, 10);
    return con.ReadLine("");
  }
};

TEST_F(ReadLineTest, EditingKeys) {
  struct Case {
    std::vector<std::string> script;
    std::string result;
  } cases[] = {
      {{"a", "b", "c"}, "abc"},
      {{"a", "b", "", "c"}, "abc"},  // empty polls are no keys
      {{"a", "b", key::kBackspace}, "a"},
      {{"a", "b", key::kHome, key::kBackspace}, "b"},  // at the start: the one under it
      {{"a", "b", key::kLeft, key::kDel}, "a"},
      {{"a", key::kRight, "b"}, "a b"},                       // Right at the end adds a blank
      {{"a", "b", "c", key::kHome, "X"}, "Xbc"},              // overwrite by default
      {{"a", "b", "c", key::kHome, key::kIns, "X"}, "Xabc"},  // Ins: insert
      {{"a", "b", "c", key::kLeft, key::kLeft, key::kEnd, "d"}, "abcd"},
      {{"a", "b", "c", key::kHome, key::kRight, key::kCtrlEnd}, "a"},
      {{"a", "b", key::kEsc, "z"}, "z"},
      {{key::kF1, key::kPageUp, "q"}, "q"},  // other keys are ignored
      {{"\xa4", "\""}, "\xa4\""},            // code page 437 bytes and quotes as typed
  };
  for (const auto& c : cases) {
    for (const auto& k : c.script) keys.script.push_back(k);
    keys.script.push_back(key::kEnter);
    con.ClearScreen();
    con.MoveCursor(5, 10);
    EXPECT_EQ(con.ReadLine(""), c.result);
    EXPECT_EQ(RowText(con, 5, 10, 9 + int(c.result.size())), c.result);
    EXPECT_EQ(con.CursorRow(), 6);
    EXPECT_EQ(con.CursorCol(), 1);
  }
}

TEST_F(ReadLineTest, ErasedCharactersLeaveTheScreen) {
  EXPECT_EQ(Read({"a", "b", "c", key::kBackspace, key::kBackspace}), "a");
  // Backspace has to blank the cells in columns 11 and 12, not just shorten the text.
  EXPECT_EQ(RowText(con, 5, 10, 12), "a  ");
}

TEST_F(ReadLineTest, EchoUsesTheCurrentColoursAndWrapsWithScrolling) {
  con.SetColors(0, 7);
  keys.Type(std::string(100, 'w'));
  keys.Keys({key::kEnter});
  con.MoveCursor(24, 1);
  EXPECT_EQ(con.ReadLine(""), std::string(100, 'w'));
  // 80 on the old row 24 (now 23 after one scroll), 20 on row 24, then Enter scrolled again.
  EXPECT_EQ(RowText(con, 22), std::string(80, 'w'));
  // 100 - 80 = 20 characters wrap onto this row; the cell after them is blank.
  EXPECT_EQ(RowText(con, 23, 1, 21), std::string(20, 'w') + " ");
  // Background 7 in the high four bits, foreground 0 in the low four.
  EXPECT_EQ(con.ReadCellAttribute(22, 1), 0x70);
  EXPECT_EQ(con.CursorRow(), 24);
}

TEST_F(ReadLineTest, AtMost255Characters) {
  keys.Type(std::string(300, 'k'));
  keys.Keys({key::kEnter});
  con.MoveCursor(1, 1);
  EXPECT_EQ(con.ReadLine(""), std::string(255, 'k'));
  // 300 - 255 = 45: each refused key rings once, and the read goes on until Enter.
  EXPECT_EQ(keys.bells, 45);
}

TEST_F(ReadLineTest, CtrlCIsABreak) {
  keys.Keys({"a", "\x03"});
  try {
    con.ReadLine("");
    // Reached only if ReadLine returns; the break must leave by exception, and the "a" typed
    // before it is not handed back.
    FAIL();
  } catch (const ConsoleError& e) {
    EXPECT_EQ(e.Message(), "*Break*");
    EXPECT_EQ(e.Where(), "");
    EXPECT_STREQ(e.what(), "*Break*");
  }
}

// One AskLine call reads both answers, so both are queued first. It adds "? " to the prompt, and
// after a,b it prints the redo message on the next row and asks again below. The quotes stay in
// the result.
TEST_F(ReadLineTest, AskLineRedoesAnAnswerWithACommaOutsideQuotes) {
  keys.Type("a,b");
  keys.Keys({key::kEnter});
  keys.Type("\"x,y\"");
  keys.Keys({key::kEnter});
  con.MoveCursor(12, 1);
  EXPECT_EQ(con.AskLine("HIT ENTER TO RETURN"), "\"x,y\"");
  EXPECT_EQ(RowText(con, 12, 1, 25), "HIT ENTER TO RETURN? a,b ");
  EXPECT_EQ(RowText(con, 13, 1, 16), "Redo from start ");
  EXPECT_EQ(RowText(con, 14, 1, 26), "HIT ENTER TO RETURN? \"x,y\"");
}

TEST_F(ReadLineTest, PromptIsPrinted) {
  keys.Keys({"1", key::kEnter});
  con.MoveCursor(3, 1);
  // ReadLine prints its prompt as given, without the "? " of AskLine, and leaves it out of the
  // result.
  EXPECT_EQ(con.ReadLine("> "), "1");
  EXPECT_EQ(RowText(con, 3, 1, 3), "> 1");
}

}  // namespace
}  // namespace ravelo

namespace ravelo {
namespace {

// In a UTF-8 locale the line shows as typed, one character a cell (two for a wide one), while
// what it gives is romanized as ever; Backspace, Del, Left and Right take a character as the
// user sees it, its marks with it.
struct ReadLineAsWritten : ::testing::Test {
  void SetUp() override {
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
    keys.utf8Locale = true;
  }
  void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
  // Row 5 from column 10: text as written in [..], right halves as '>'.
  std::string Shown(int cols) {
    std::string s;
    for (int c = 10; c < 10 + cols; ++c) {
      if (con.CellIsWideTail(5, c))
        s += '>';
      else if (!con.ReadCellText(5, c).empty())
        s += "[" + std::string(con.ReadCellText(5, c)) + "]";
      else
        s += char(con.ReadCellChar(5, c));
    }
    return s;
  }
  HeadlessBackend keys;
  Console con{keys, "."};
};

TEST_F(ReadLineAsWritten, ShowsWhatIsTypedAndEditsWholeCharacters) {
  const std::string e = "e\xCC\x81";  // e and a combining acute, typed as two keys
  struct Case {
    const char* what;
    std::vector<std::string> script;
    std::string gives, shown;
  } cases[] = {
      // α and π are code page 437 characters: their cells hold the byte, shown as the glyph.
      {"Greek as typed", {"Παπ"}, "Pap", "[Π]\xE0\xE3 "},
      {"Han, two cells each", {"田", "中"}, "tian zhong", "[田]>[中]> "},
      {"Backspace takes the base with its mark",
       {"a", "e", "\xCC\x81", key::kBackspace},
       "a",
       "a "},
      {"Left steps over the mark",
       {"a", "e", "\xCC\x81", key::kLeft, key::kIns, "x"},
       "ax\x82",
       "ax[" + e + "] "},
      {"Del takes the character under the cursor",
       {"田", "中", key::kHome, key::kDel},
       "zhong",
       "[中]>  "},
  };
  for (const Case& c : cases) {
    con.ClearScreen();
    keys.script.clear();
    for (const auto& k : c.script) keys.script.push_back(k);
    con.MoveCursor(5, 10);
    keys.script.push_back(key::kEnter);
    EXPECT_EQ(con.ReadLine(""), c.gives) << c.what;
    EXPECT_EQ(Shown(int(std::string_view(c.shown).size())).substr(0, c.shown.size()), c.shown)
        << c.what;
  }
}

TEST_F(ReadLineAsWritten, AWideCharacterThatWouldEndPastTheRowStartsTheNext) {
  con.MoveCursor(5, 78);
  keys.Keys({"ab", "田", key::kEnter});
  con.ReadLine("");
  EXPECT_EQ(con.ReadCellChar(5, 80), ' ');
  EXPECT_FALSE(con.CellIsWideTail(5, 80));
  EXPECT_EQ(con.ReadCellText(6, 1), "田");
  EXPECT_TRUE(con.CellIsWideTail(6, 2));
  EXPECT_EQ(con.LastLineAsWritten(), "ab田");
}

}  // namespace
}  // namespace ravelo

namespace ravelo {
namespace {

// Work that never ends (a count that a key always interrupts) holds no key up: the keys are read
// as they come, each change is told, and the work runs only between them, its cursor put back.
struct EndlessWork : LineWatch {
  Console& con;
  std::vector<std::string> seen;
  int works = 0;
  explicit EndlessWork(Console& c) : con(c) {}
  void Changed(const std::string& text) override { seen.push_back(text); }
  bool Work() override {
    ++works;
    con.MoveCursor(1, 1);
    con.SetColors(4, 7);
    con.PrintText("count " + std::to_string(works));
    return true;
  }
};

TEST(ReadLineWatchTest, KeysGoFirstAndTheWorkRunsBetweenThem) {
  HeadlessBackend keys;
  Console con{keys, "."};
  EndlessWork work(con);
  // Typed ahead, as a terminal holds them: the empty ones are moments without a key.
  for (const std::string& k :
       std::vector<std::string>{"a", "", "b", "", "", key::kBackspace, key::kEnter})
    keys.TypeAhead(k);
  con.SetColors(0, 7);
  con.MoveCursor(5, 10);
  EXPECT_EQ(con.ReadLine("", work), "a");
  EXPECT_EQ(work.seen, (std::vector<std::string>{"", "a", "ab", "a"}));
  EXPECT_EQ(work.works, 3);  // one for each empty poll
  EXPECT_EQ(test::RowText(con, 1, 1, 7), "count 3");
  EXPECT_EQ(test::RowText(con, 5, 10, 11), "a ");
  EXPECT_EQ(con.History().At(0), "a");
}

}  // namespace
}  // namespace ravelo
