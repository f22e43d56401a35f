#include "terminal/terminal_keys.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <set>

#include "console/keys.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

namespace ravelo {
namespace {

// Keys that the program has no name for, but that still must be read whole.
const std::string kF3 = key::Ext('=');
const std::string kF4 = key::Ext('>');
const std::string kF6 = key::Ext('@');

struct Case {
  std::string bytes;
  std::string key;  // "" when the bytes are no key of ours and are dropped
};

// What xterm, PuTTY, rxvt, the Linux console, VT100/VT220, tmux and screen send.
const std::vector<Case>& CommonSpellings() {
  static const std::vector<Case> cases = {
      // Home, End
      {"\e[1~", key::kHome},
      {"\e[7~", key::kHome},
      {"\e[H", key::kHome},
      {"\eOH", key::kHome},
      {"\e[4~", key::kEnd},
      {"\e[8~", key::kEnd},
      {"\e[F", key::kEnd},
      {"\eOF", key::kEnd},
      // F1 to F6, F10
      {"\eOP", key::kF1},
      {"\eOQ", key::kF2},
      {"\eOR", kF3},
      {"\eOS", kF4},
      {"\e[11~", key::kF1},
      {"\e[12~", key::kF2},
      {"\e[13~", kF3},
      {"\e[14~", kF4},
      {"\e[[A", key::kF1},
      {"\e[[B", key::kF2},
      {"\e[[C", kF3},
      {"\e[[D", kF4},
      {"\e[15~", key::kF5},
      {"\e[[E", key::kF5},
      {"\e[17~", kF6},
      {"\e[21~", key::kF10},
      // arrows and pages in both cursor-key modes; Ins, Del
      {"\e[A", key::kUp},
      {"\eOA", key::kUp},
      {"\e[B", key::kDown},
      {"\eOB", key::kDown},
      {"\e[C", key::kRight},
      {"\eOC", key::kRight},
      {"\e[D", key::kLeft},
      {"\eOD", key::kLeft},
      {"\e[5~", key::kPageUp},
      {"\e[6~", key::kPageDown},
      {"\e[2~", key::kIns},
      {"\e[3~", key::kDel},
      // with Shift, Ctrl or Alt: the plain key
      {"\e[1;5A", key::kUp},
      {"\e[1;2B", key::kDown},
      {"\e[5;3~", key::kPageUp},
      {"\e[6;5~", key::kPageDown},
      {"\e[1;3H", key::kHome},
      {"\e[1;2F", key::kEnd},
      {"\e[1;2P", key::kF1},
      {"\e[11;2~", key::kF1},
      {"\e[21;5~", key::kF10},
      {"\eO5A", key::kUp},  // old xterm
      {"\eO2P", key::kF1},
      {"\e[a", key::kUp},    // rxvt Shift
      {"\eOb", key::kDown},  // rxvt Ctrl
      {"\e[7$", key::kHome},
      {"\e[5^", key::kPageUp},
      {"\e\e[A", key::kUp},  // Alt as ESC before the key
      {"\e\eOB", key::kDown},
      {"\e\e[21~", key::kF10},
      // Ctrl+End keeps its own code
      {"\e[1;5F", key::kCtrlEnd},
      {"\e[4;5~", key::kCtrlEnd},
      {"\e[8^", key::kCtrlEnd},
      // the keypad in application mode
      {"\eOM", key::kEnter},
      {"\eOq", "1"},
      {"\eOk", "+"},
      // every other sequence, Alt with a key: nothing
      {"\e[99~", ""},
      {"\e[1;5Z", ""},
      {"\e[Z", ""},
      {"\e[E", ""},
      {"\eOE", ""},
      {"\e[[Z", ""},
      {"\e[200~", ""},
      {"\e[<0;3;4M", ""},
      {"\e[?1;2c", ""},
      {"\e[97;3u", ""},
      {"\e[3 q", ""},
      {"\e[25A", ""},
      {"\ea", ""},
      {"\eA", ""},
      {"\e\xc3\xa9", ""},  // Alt+é
      {"\e\r", ""},
      {"\e\x7f", ""},
      // typed characters
      {"a", "a"},
      {"\r", key::kEnter},
      {"\n", key::kEnter},
      {"\x7f", key::kBackspace},
      {"\b", key::kBackspace},
      {"\x03", "\x03"},
      {std::string(1, '\0'), ""},
      // outside ASCII, whole characters in UTF-8, for the line editor to romanize; an arrow
      // glyph is no Esc, a note no Enter
      {"\xc3\xa9", "\xc3\xa9"},                  // é
      {"\xe2\x95\x90", "\xe2\x95\x90"},          // ═
      {"\xe2\x86\x90", "\xe2\x86\x90"},          // ←
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},  // an emoji
      {"\xff", ""},
      {"\xc0\xaf", ""},          // overlong
      {"\xed\xa0\x80", ""},      // a surrogate
      {"\xf4\x90\x80\x80", ""},  // past U+10FFFF
  };
  return cases;
}

// The keys that the bytes fed so far make without waiting, leaving out what is dropped.
std::vector<std::string> KeysRead(KeyParser& p) {
  std::vector<std::string> got;
  while (auto k = p.Next(false))
    if (!k->empty()) got.push_back(*k);
  return got;
}

// Each spelling is one key, read whole, and the key typed after it comes through as itself.
void ExpectSpellings(KeyParser& p, const std::vector<Case>& cases, const std::string& label) {
  for (const Case& c : cases) {
    p.Feed(c.bytes + "x");
    const std::vector<std::string> got = KeysRead(p);
    std::vector<std::string> want;
    if (!c.key.empty()) want.push_back(c.key);
    want.push_back("x");
    EXPECT_EQ(got, want) << label << ": " << testing::PrintToString(c.bytes);
    EXPECT_FALSE(p.Waiting()) << label << ": " << testing::PrintToString(c.bytes);
  }
}

TEST(KeyParserTest, CommonSpellingsAreOneKeyEach) {
  KeyParser p;
  ExpectSpellings(p, CommonSpellings(), "no terminfo");
}

TEST(KeyParserTest, CompleteSequencesNeedNoWait) {
  for (const Case& c : CommonSpellings()) {
    KeyParser p;
    p.Feed(c.bytes);
    EXPECT_EQ(KeysRead(p),
              c.key.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.key})
        << testing::PrintToString(c.bytes);
    EXPECT_FALSE(p.Waiting()) << testing::PrintToString(c.bytes);
  }
}

// The xterm modifier parameter is 1 plus Shift 1, Alt 2, Ctrl 4, Meta 8: End is Ctrl+End
// exactly when the Ctrl bit is set, in every form that carries the parameter.
TEST(KeyParserTest, EndIsCtrlEndExactlyWithTheCtrlBit) {
  // Ctrl, Ctrl+Shift, Ctrl+Alt, Ctrl+Alt+Shift, and each of them with Meta.
  const std::set<int> withCtrl = {5, 6, 7, 8, 13, 14, 15, 16};
  for (int modifier = 0; modifier <= 16; ++modifier) {
    const bool ctrl = withCtrl.count(modifier) == 1;
    const std::string m = std::to_string(modifier);
    for (const std::string& bytes :
         {"\e[1;" + m + "F", "\e[4;" + m + "~", "\e[8;" + m + "~", "\eO" + m + "F"}) {
      KeyParser p;
      p.Feed(bytes);
      EXPECT_EQ(p.Next(false), ctrl ? key::kCtrlEnd : key::kEnd)
          << testing::PrintToString(bytes) << ", modifier " << modifier;
    }
  }
}

TEST(KeyParserTest, EscAloneOnlyOnceTheDelayIsOver) {
  KeyParser p;
  p.Feed("\e");
  EXPECT_FALSE(p.Next(false).has_value());
  EXPECT_TRUE(p.Waiting());
  EXPECT_EQ(p.Next(true), key::kEsc);
  EXPECT_FALSE(p.Waiting());

  // Cut off by the delay: Alt+[ and Alt+O, Alt+Esc, half a sequence: dropped, never Esc; the next
  // key is read afresh.
  for (const char* cut : {"\e[", "\eO", "\e\e", "\e[1;5", "\e[[", "\e\e[", "\xc3"}) {
    p.Feed(cut);
    EXPECT_FALSE(p.Next(false).has_value()) << testing::PrintToString(cut);
    EXPECT_EQ(p.Next(true), "") << testing::PrintToString(cut);
    EXPECT_FALSE(p.Next(true).has_value()) << testing::PrintToString(cut);
    p.Feed("\e[B");
    EXPECT_EQ(p.Next(false), key::kDown) << testing::PrintToString(cut);
  }
}

TEST(KeyParserTest, SequencesSplitAcrossReadsAreJoined) {
  KeyParser p;
  for (const std::string part : {"\e", "[", "1", ";", "5", "F"}) {
    EXPECT_FALSE(p.Next(false).has_value());
    p.Feed(part);
  }
  EXPECT_EQ(p.Next(false), key::kCtrlEnd);
  p.Feed("\xe2\x95");
  EXPECT_FALSE(p.Next(false).has_value());
  p.Feed("\x90");
  EXPECT_EQ(p.Next(false), "\xe2\x95\x90");
}

TEST(KeyParserTest, BrokenSequenceGivesWayToTheNextKey) {
  KeyParser p;
  p.Feed("\e[1\e[B\xc3q");
  std::vector<std::string> got;
  while (auto k = p.Next(false)) got.push_back(*k);
  EXPECT_EQ(got, (std::vector<std::string>{"", key::kDown, "", "q"}));
}

TEST(KeyParserTest, FloodOfUnknownSequencesLosesNoKeyAfterIt) {
  KeyParser p;
  std::string flood;
  for (int i = 0; i < 5000; ++i)
    flood += "\e[" + std::to_string(90 + i % 9) + ";" + std::to_string(i % 7) + "~\e[?" + "1;2c\ez";
  // and one run of parameters longer than any key, arriving in pieces
  flood += "\e[";
  for (int i = 0; i < 500; ++i) flood += "1;";
  p.Feed(flood);
  std::vector<std::string> got = KeysRead(p);
  p.Feed("1;1;1~s\e[6~");
  for (std::string& k : KeysRead(p)) got.push_back(std::move(k));
  EXPECT_EQ(got, (std::vector<std::string>{"s", key::kPageDown}));
}

TEST(KeyParserTest, DropKeysKeepsAnUnfinishedSequence) {
  KeyParser p;
  p.Feed("ab\e[6~\e[2");
  p.DropKeys();
  p.Feed("1~");
  EXPECT_EQ(p.Next(false), key::kF10);  // not "1" and "~"
  EXPECT_FALSE(p.Next(false).has_value());
}

// Whatever TERM says, the common spellings keep their keys, and the terminal's own spellings
// give theirs.
TEST(KeyParserTest, EveryCommonTerminalDescription) {
  for (const char* term : {"xterm", "xterm-256color", "vt100", "vt220", "screen", "screen-256color",
                           "tmux", "tmux-256color", "linux", "rxvt", "rxvt-unicode"}) {
    int err = 0;
    if (setupterm(term, STDERR_FILENO, &err) != OK) {
      ADD_FAILURE() << "no terminal description for " << term;
      continue;
    }
    const std::vector<KeySpelling> own = TerminfoKeySpellings();
    del_curterm(cur_term);
    EXPECT_FALSE(own.empty()) << term;
    KeyParser p;
    std::vector<Case> ownCases;
    for (const KeySpelling& s : own) {
      p.AddSpelling(s);
      ownCases.push_back({s.bytes, s.key});
    }
    ExpectSpellings(p, CommonSpellings(), term);
    ExpectSpellings(p, ownCases, std::string(term) + " own");
  }
}

// A terminal sends UTF-8 whatever LANG says: under LANG=C "Müller" still comes as typed.
TEST(KeyParserTest, TypedUtf8IsReadInAnyLocale) {
  KeyParser p(false);
  p.Feed("M\xc3\xbcller!");
  EXPECT_EQ(KeysRead(p), (std::vector<std::string>{"M", "\xc3\xbc", "l", "l", "e", "r", "!"}));
  EXPECT_FALSE(p.Waiting());
  p.Feed("\xc3");  // the first half of a character waits for the second
  EXPECT_EQ(KeysRead(p), std::vector<std::string>{});
  EXPECT_TRUE(p.Waiting());
  p.Feed("\xa9");
  EXPECT_EQ(KeysRead(p), std::vector<std::string>{"\xc3\xa9"});
}

TEST(KeyParserTest, OwnSpellingOutsideTheCommonOnes) {
  KeyParser p;
  p.AddSpelling({"\eA", key::kUp});  // a VT52's Up, otherwise Alt+A
  p.AddSpelling({"\e[M", key::kF1});
  p.AddSpelling({"x", key::kF2});  // not a sequence: ignored
  p.Feed("\eA\e[Mx\ea");
  std::vector<std::string> got;
  while (auto k = p.Next(false)) got.push_back(*k);
  EXPECT_EQ(got, (std::vector<std::string>{key::kUp, key::kF1, "x", ""}));
}

}  // namespace
}  // namespace ravelo
