/*
 * Feeds keys to a line being edited, with no console or screen behind it, and checks what they
 * leave: the spelled text, the cursor and the outcome of the last key. The line is held as
 * characters with a position among them, while text and cursor are spelled from those, so the two
 * positions can differ. One state goes through all the keys of a case, so insert mode and earlier
 * edits carry over to the next key. A separate table checks which answers call for a redo because
 * of a comma.
 */
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <vector>

#include "charset/romanize.h"
#include "console/keys.h"

namespace ravelo {
namespace {

using O = LineOutcome;

// A line typed up to at, its text not spelled yet: the first key spells it.
LineState Line(std::u32string chars, size_t at, bool insert = false) {
  LineState line;
  line.chars = std::move(chars);
  line.at = at;
  line.insert = insert;
  // Text and cursor are left unset here, so even the empty key of a poll has to spell the line:
  // the case that starts from "ab" at 1 expects that text and cursor back.
  return line;
}

// Each k spells as one byte, so the line is at its length bound wherever the cursor stands. Only a
// key that would lengthen it is refused: x at 0 replaces the first k, x at the end gives kFull.
// Insert mode is off, which is why the insert case builds its own line.
LineState Full(size_t cursor) {
  return Line(std::u32string(kMaxLineLength, U'k'), cursor);
}

TEST(LineEditor, KeySequences) {
  struct Case {
    const char* what;
    LineState start;
    // Each string is one key, even when it holds several characters, and it goes in whole or not
    // at all: "..." needs three places, so with one place left the line stays unchanged.
    std::vector<std::string> keys;
    std::string text;
    // Counted in bytes of the spelled text, not in characters of the line: Left from the end of 王伟
    // goes back one character, and the cursor lands at 4, after "wang" and before the blank.
    size_t cursor;
    O last;  // the outcome of the last key
  } cases[] = {
      {"typing", {}, {"a", "b", "c"}, "abc", 3, O::kRedraw},
      {"a poll without a key", Line(U"ab", 1), {""}, "ab", 1, O::kNone},
      {"Enter ends the line", Line(U"ab", 1), {key::kEnter}, "ab", 1, O::kEnter},
      {"Ctrl-C", Line(U"ab", 2), {"\x03"}, "ab", 2, O::kBreak},
      {"Backspace", Line(U"abc", 2), {key::kBackspace}, "ac", 1, O::kRedraw},
      {"Backspace at the start takes the one under it",
       Line(U"abc", 0),
       {key::kBackspace},
       "bc",
       0,
       O::kRedraw},
      {"Backspace on nothing still redraws", {}, {key::kBackspace}, "", 0, O::kRedraw},
      {"Del", Line(U"abc", 1), {key::kDel}, "ac", 1, O::kRedraw},
      {"Del at the end", Line(U"abc", 3), {key::kDel}, "abc", 3, O::kRedraw},
      {"overwrite by default", Line(U"abc", 0), {"X"}, "Xbc", 1, O::kRedraw},
      {"Ins inserts", Line(U"abc", 0), {key::kIns, "X"}, "Xabc", 1, O::kRedraw},
      {"Ins twice overwrites again",
       Line(U"abc", 0),
       {key::kIns, key::kIns, "X"},
       "Xbc",
       1,
       O::kRedraw},
      {"Ins itself shows nothing", Line(U"abc", 0), {key::kIns}, "abc", 0, O::kNone},
      {"Left stops at the start", Line(U"ab", 1), {key::kLeft, key::kLeft}, "ab", 0, O::kRedraw},
      {"Right moves", Line(U"ab", 0), {key::kRight}, "ab", 1, O::kRedraw},
      {"Right at the end types a blank", Line(U"ab", 2), {key::kRight}, "ab ", 3, O::kRedraw},
      {"Home and End", Line(U"abc", 1), {key::kHome, "X", key::kEnd, "Y"}, "XbcY", 4, O::kRedraw},
      {"Ctrl-End cuts the rest", Line(U"abcd", 1), {key::kCtrlEnd}, "a", 1, O::kRedraw},
      {"Esc clears", Line(U"abcd", 2), {key::kEsc}, "", 0, O::kRedraw},
      {"other control characters", Line(U"ab", 1), {"\x01"}, "ab", 1, O::kNone},
      {"Tab", Line(U"ab", 1), {"\t"}, "ab", 1, O::kNone},
      {"byte 127", Line(U"ab", 1), {"\x7f"}, "ab", 1, O::kNone},
      {"keys without a use",
       Line(U"ab", 1),
       {key::kF1, key::kUp, key::kPageDown},
       "ab",
       1,
       O::kNone},
      {"code page 437 bytes and quotes", {}, {"\xa4", "\""}, "\xa4\"", 2, O::kRedraw},
      {"a character typed as several",
       Line(U"ab", 1, true),
       {"...", "EUR"},
       "a...EURb",
       7,
       O::kRedraw},
      {"several overwrite", Line(U"abcd", 1), {"oe"}, "aoed", 3, O::kRedraw},
      {"several that do not fit go in not at all",
       Line(std::u32string(kMaxLineLength - 1, U'k'), kMaxLineLength - 1),
       {"..."},
       std::string(kMaxLineLength - 1, 'k'),
       kMaxLineLength - 1,
       O::kFull},
      {"a full line refuses one more",
       Full(kMaxLineLength),
       {"x"},
       std::string(kMaxLineLength, 'k'),
       kMaxLineLength,
       O::kFull},
      {"a full line still overwrites",
       Full(0),
       {"x"},
       "x" + std::string(kMaxLineLength - 1, 'k'),
       1,
       O::kRedraw},
      {"a full line refuses an insert",
       Line(std::u32string(kMaxLineLength, U'k'), 0, true),
       {"x"},
       std::string(kMaxLineLength, 'k'),
       0,
       O::kFull},
      {"a word of another script is romanized as a whole",
       {},
       {"Π", "α", "π", "α", "δ", "ό", "π", "ο", "υ", "λ", "ο", "ς"},
       "Papadopoulos",
       12,
       O::kRedraw},
      {"the cursor where its character's romanization ends",
       Line(U"王伟", 2),
       {key::kLeft},
       "wang wei",
       4,
       O::kRedraw},
      {"Backspace takes a typed character whole",
       Line(U"a王", 2),
       {key::kBackspace},
       "a",
       1,
       O::kRedraw},
      {"no Latin form is not a question mark",
       {},
       {"\xf0\x9f\x98\x80", "?"},
       std::string(1, kUnmatchable) + "?",
       2,
       O::kRedraw},
      {"a character whose romanization does not fit goes in not at all",
       Line(std::u32string(kMaxLineLength - 2, U'k'), kMaxLineLength - 2),
       {"王"},
       std::string(kMaxLineLength - 2, 'k'),
       kMaxLineLength - 2,
       O::kFull},
      {"Right at the end of a full line",
       Full(kMaxLineLength),
       {key::kRight},
       std::string(kMaxLineLength, 'k'),
       kMaxLineLength,
       O::kRedraw},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LineState line = c.start;
    O last = O::kNone;
    // Only the last outcome survives the loop: for Ins followed by X, the kNone of Ins is
    // overwritten by the kRedraw of X.
    for (const auto& k : c.keys) last = EditLineKey(line, k);
    EXPECT_EQ(line.text, c.text);
    EXPECT_EQ(line.cursor, c.cursor);
    EXPECT_EQ(last, c.last);
  }
}

// Combining marks typed alone add no byte to the line, but each is a character to spell again at
// every key: the line takes no more characters than its bound, one at a time or pasted at once,
// so that thousands of them cost what a full line of letters costs.
TEST(LineEditor, MarksThatAddNoByteStopAtTheCharacterBound) {
  const std::string acute = "\xcc\x81";  // U+0301
  for (bool pasted : {false, true}) {
    SCOPED_TRACE(pasted ? "pasted" : "typed");
    LineState line = Line(U"e", 1, true);
    O last = O::kNone;
    if (pasted) {
      std::string paste;
      // All 4000 marks, two bytes each, arrive as a single key, so the bound has to hold within
      // one call and not just between calls.
      for (int i = 0; i < 4000; ++i) paste += acute;
      last = EditLineKey(line, paste);
      EXPECT_EQ(line.chars, U"e");  // all or nothing
    } else {
      // The e and its marks fill the line up to kMaxLineChars; the keys after that are refused and
      // leave it as it is.
      for (int i = 0; i < 4000; ++i) last = EditLineKey(line, acute);
      EXPECT_EQ(line.chars.size(), kMaxLineChars);
    }
    EXPECT_EQ(last, O::kFull);
    // After the refused paste this takes the e itself and leaves an empty line; after the typing
    // it takes one mark off a line at its bound.
    EXPECT_EQ(EditLineKey(line, key::kBackspace), O::kRedraw);
    EXPECT_EQ(EditLineKey(line, acute), O::kRedraw);  // room again for one
  }
}

// A doubled quote does not expose what follows it: in "a""b,c" the second quote closes and the
// third opens again, so the comma is still inside. In "x",y the quotes have closed before the
// comma.
TEST(LineEditor, RedoWhenACommaStandsOutsideQuotes) {
  struct Case {
    const char* answer;
    bool redo;
  } cases[] = {
      {"", false},
      {"abc", false},
      {"a,b", true},
      {",", true},
      {"\"x,y\"", false},
      {"\"x\",y", true},
      {"\"x,y", false},  // an open quote runs to the end
      {"\"a\"\"b,c\"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(NeedsRedo(c.answer), c.redo) << c.answer;
}

}  // namespace
}  // namespace ravelo
