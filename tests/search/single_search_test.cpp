/*
 * Runs SingleSearch against a 40-record file with scripted key presses and checks what it returns
 * and what it leaves behind. Keys are queued before the call, and the search either asks for a
 * text or continues with the one in the Query passed in. The checks then cover the returned bottom
 * record, the typed and folded forms of the text, the record buffer, the tones and the screen. The
 * dialog has closed by the time the call returns, so its panels are read from the pictures the
 * backend caught at key polls and tones.
 */
#include "search/single_search.h"

#include <gtest/gtest.h>

#include "charset/fold.h"
#include "console/keys.h"
#include "search_fixture.h"

namespace ravelo {
namespace {

using test::GridColors;
using test::GridText;

// 40 records; the texts that the cases look for sit in a few of them.
std::vector<std::string> Directory() {
  // Record numbers count from 1 and the vector from 0, hence the "- 1" in each index.
  auto lines = test::Filler(40);
  lines[5 - 1] = "Early Bird here";
  lines[12 - 1] = std::string(80, 'x');
  // The literal is split because a hex escape takes in every hex digit after it: unsplit, the b
  // and e of "ber" would become part of \x81.
  lines[20 - 1] =
      "Mr \x81"
      "ber said \"quoted\"";
  lines[25 - 1] = "who\x7f and who?";
  lines[30 - 1] = "Some Thing TARGET word";
  lines[35 - 1] = "only here: Unique";
  // Holds the text twice, so a search continuing from 38 shows whether it moves on to the next
  // record or stays for the second hit.
  lines[38 - 1] = "Target again, target";
  return lines;
}

constexpr ContinueSearch kAsk = ContinueSearch::kAsk;
constexpr ContinueSearch kContinue = ContinueSearch::kContinue;

struct SingleSearchTest : test::SearchFixture {
  SingleSearchTest() { OpenRecords(Directory()); }
};

TEST_F(SingleSearchTest, FindsTheFirstRecordInScanOrder) {
  struct Case {
    const char* what;
    // The scan starts at the record after this one, runs to 40, wraps to 1 and ends on this one.
    // From 38, "target" is therefore met at 30 before 38 comes round again, while "unique" from 35
    // is found at 35 itself, last of all.
    int64_t bottom;
    ContinueSearch how;
    std::string typedOrText;  // typed for F2, the current search text for Enter
    int64_t bottomAfter;
    std::string textAfter;  // as the record found spells it, at column foundAt
    int foundAt;
  } cases[] = {
      {"hit after the view, typed in mixed case", 23, kAsk, "tArGeT", 30, "TARGET", 12},
      {"Enter continues after the hit", 30, kContinue, "TARGET", 38, "Target", 1},
      {"a second hit in the same record is never reached", 38, kContinue, "target", 30, "TARGET",
       12},
      {"only BottomLine itself holds it", 35, kAsk, "unique", 35, "Unique", 12},
      {"hit among records 1 to 22 comes back below 23", 23, kAsk, "bird", 5, "Bird", 7},
      {"bottom row on the last record: straight to the wrap", 40, kContinue, "early", 5, "Early",
       1},
      {"80 characters fit a record", 23, kAsk, std::string(80, 'X'), 12, std::string(80, 'x'), 1},
      {"code page 437 letters and quotes as typed", 23, kAsk,
       "\x81"
       "ber said \"q",
       20,
       "\x81"
       "ber said \"q",
       4},
      {"blanks inside the text", 23, kAsk, "thing target", 30, "Thing TARGET", 6},
      {"an accented capital finds its small letter", 23, kAsk,
       "\x9a"
       "BER",
       20,
       "\x81"
       "ber",
       4},
      {"the base letter finds the accented one", 23, kAsk, "UBER", 20,
       "\x81"
       "ber",
       4},
      {"an accent the record lacks still finds it", 23, kAsk, "s\x85id", 20, "said", 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // When asking, the Query starts as "@#$", the value a cleared search holds, so the text
    // checked below can only come from the typed keys.
    Query text(c.how == ContinueSearch::kContinue ? c.typedOrText : "@#$");
    if (c.how == ContinueSearch::kAsk) {
      keys.Type(c.typedOrText);
      keys.Keys({key::kEnter});
    }
    EXPECT_EQ(SingleSearch(con, text, c.bottom, c.how, kQuick), ViewMove(c.bottomAfter));
    // The text stays as it was typed, beside its folded form.
    EXPECT_EQ(text.Shown(), c.typedOrText);
    EXPECT_EQ(text.Compared(), Folded(c.typedOrText));
    EXPECT_TRUE(keys.tones.empty());
    // The record found must still be in the buffer of file 1, with its own spelling: folding
    // serves the comparison and does not alter the record.
    EXPECT_EQ(con.RecordBuffer(1).substr(0, 8),
              Directory()[size_t(c.bottomAfter - 1)].substr(0, 8));
    EXPECT_EQ(con.RecordBuffer(1).substr(size_t(c.foundAt - 1), c.textAfter.size()), c.textAfter);
  }
}

TEST_F(SingleSearchTest, NothingFoundShowsTheMessageSoundsTheToneAndRestoresTheView) {
  struct Case {
    const char* what;
    ContinueSearch how;
    std::string typedOrText, textAfter;
  } cases[] = {
      {"a text no record holds", kAsk, "Absent", "absent"},
      {"81 characters never fit a record", kAsk, std::string(81, 'x'), std::string(81, 'x')},
      {"Enter after a cleared search looks for @#$ itself", kContinue, "@#$", "@#$"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PaintView();
    const CellGrid before = con.Cells();
    // The backend is shared by all cases, so earlier tones and pictures must go, or the count of
    // one and at(0) below would refer to a previous case.
    keys.tones.clear();
    keys.atTone.clear();
    Query text(c.how == ContinueSearch::kContinue ? c.typedOrText : "@#$");
    if (c.how == ContinueSearch::kAsk) {
      keys.Type(c.typedOrText);
      keys.Keys({key::kEnter});
    }
    EXPECT_EQ(SingleSearch(con, text, 27, c.how, kQuick), std::nullopt);
    EXPECT_EQ(text.Compared(), c.textAfter);
    EXPECT_EQ(con.RecordBuffer(1).substr(0, 9), "filler 27");
    // The search passes record 40 on its way round and must not leave the file marked as ended.
    EXPECT_FALSE(con.AtEndOfFile(1));
    ASSERT_EQ(keys.tones.size(), 1u);
    EXPECT_EQ(keys.tones[0].first, 50);
    EXPECT_DOUBLE_EQ(keys.tones[0].second, 1 / 18.2);
    // Caught as the tone starts, which also proves that the message is on screen before the sound.
    const CellGrid& shown = keys.atTone.at(0);
    EXPECT_EQ(GridText(shown, 4, 20, 74),
              " text string not found...                              ");
    EXPECT_EQ(GridColors(shown, 4, 20, 74), "0/7");
    if (c.typedOrText.size() < 50) {
      EXPECT_EQ(con.Cells(), before);  // a longer echo runs past the panel
    }
  }
}

// A typed character that neither code page 437 nor the romanization can give (an emoji) never
// matches, not even record 25's byte 127 that stands for it in the typed text; a typed "?" still
// finds a question mark.
TEST_F(SingleSearchTest, ACharacterWithoutALatinFormNeverMatches) {
  Query text;
  keys.Keys({"w", "h", "o", "\xf0\x9f\x98\x80", key::kEnter});
  EXPECT_EQ(SingleSearch(con, text, 23, kAsk, kQuick), std::nullopt);
  ASSERT_EQ(keys.tones.size(), 1u);
  EXPECT_EQ(SingleSearch(con, text, 23, kContinue, kQuick), std::nullopt);  // nor does Enter
  keys.Keys({"w", "h", "o", "?", key::kEnter});
  // Record 25 holds both forms: byte 127 after the "who" in column 1, and a real "who?" from
  // column 10, which is the one matched here.
  EXPECT_EQ(SingleSearch(con, text, 23, kAsk, kQuick), ViewMove(25));
  EXPECT_EQ(text.Shown(), "who?");
}

TEST_F(SingleSearchTest, EmptyInputClearsTheSearchWithoutScanning) {
  PaintView();
  const CellGrid before = con.Cells();
  // Record 7 serves as a marker: any read during the search would replace it in the buffer.
  con.ReadRecord(1, 7);
  keys.Keys({key::kEnter});
  // A leftover "target" would be found at record 30 from 25, so a search that wrongly kept the old
  // text would return a hit.
  Query text("target");
  EXPECT_EQ(SingleSearch(con, text, 25, ContinueSearch::kAsk, kQuick), std::nullopt);
  EXPECT_EQ(text.Compared(), "@#$");
  EXPECT_TRUE(keys.tones.empty());
  EXPECT_EQ(con.RecordBuffer(1).substr(0, 8), "filler 7");  // nothing was read
  EXPECT_EQ(con.Cells(), before);
}

TEST_F(SingleSearchTest, PromptPanelTextsAndColours) {
  PaintView();
  keys.Type("ab");
  keys.Keys({key::kEnter});
  Query text;
  SingleSearch(con, text, 23, ContinueSearch::kAsk, kQuick);
  const CellGrid& shown = keys.atPoll.back();  // waiting for Enter, "ab" typed
  EXPECT_EQ(GridText(shown, 3, 20, 74), " SEARCH: Enter text string (line by line search only)  ");
  EXPECT_EQ(GridColors(shown, 3, 20, 74), "15/4 4/7");
  // The eight cells of " SEARCH:" have their own colours; the rest of the row is 4 on 7.
  EXPECT_EQ(GridColors(shown, 3, 20, 27), "15/4");
  EXPECT_EQ(GridText(shown, 4, 20, 74), "   or <Enter> only to EXIT                             ");
  EXPECT_EQ(GridColors(shown, 4, 20, 74), "4/7");
  EXPECT_EQ(GridText(shown, 5, 20, 74), "ab" + std::string(53, ' '));
  EXPECT_EQ(GridColors(shown, 5, 20, 21), "0/7");
  // The shadow: old characters in 7 on 0.
  EXPECT_EQ(GridColors(shown, 4, 75, 76), "7/0");
  // The panel covers rows 3 to 5, columns 20 to 74; its shadow lies one row lower and two columns
  // to the right, so it ends at column 76.
  EXPECT_EQ(GridColors(shown, 6, 22, 76), "7/0");
}

}  // namespace
}  // namespace ravelo
