#include "console/terminal_keys.h"

#include <gtest/gtest.h>

#include "console/keys.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace ravelo {
namespace {

constexpr int kCtrlEnd = KEY_MAX + 7;  // an extended key code as ncurses hands them out

TEST(TerminalKeysTest, KeyCodesBecomeExtendedKeys) {
  const struct {
    int code;
    std::string key;
  } cases[] = {
      {KEY_F(1), key::kF1},
      {KEY_F(2), key::kF2},
      {KEY_F(3), key::Ext('=')},
      {KEY_F(4), key::Ext('>')},
      {KEY_F(5), key::kF5},
      {KEY_F(6), key::Ext('@')},
      {KEY_F(7), key::Ext('A')},
      {KEY_F(8), key::Ext('B')},
      {KEY_F(9), key::Ext('C')},
      {KEY_F(10), key::kF10},
      {KEY_F(11), ""},
      {KEY_HOME, key::kHome},
      {KEY_UP, key::kUp},
      {KEY_PPAGE, key::kPageUp},
      {KEY_LEFT, key::kLeft},
      {KEY_RIGHT, key::kRight},
      {KEY_END, key::kEnd},
      {KEY_DOWN, key::kDown},
      {KEY_NPAGE, key::kPageDown},
      {KEY_IC, key::kIns},
      {KEY_DC, key::kDel},
      {kCtrlEnd, key::kCtrlEnd},
      {KEY_ENTER, key::kEnter},
      {KEY_BACKSPACE, key::kBackspace},
      {KEY_RESIZE, ""},
      {KEY_MOUSE, ""},
  };
  for (const auto& c : cases) {
    const std::string got = MapTerminalKey(true, uint32_t(c.code), kCtrlEnd);
    EXPECT_EQ(got, c.key) << c.code;
    if (got.size() == 2) {
      EXPECT_EQ(got[0], '\0');  // both halves in one poll
    }
  }
  // A terminal without a Ctrl+End: no code may be taken for it.
  EXPECT_EQ(MapTerminalKey(true, uint32_t(kCtrlEnd), 0), "");
}

TEST(TerminalKeysTest, CharactersBecomeThemselvesTheirPcByteOrATransliteration) {
  const struct {
    uint32_t ch;
    std::string key;
  } cases[] = {
      {'a', "a"},
      {'Z', "Z"},
      {'1', "1"},
      {'+', "+"},
      {'\r', "\r"},
      {'\n', "\r"},
      {127, "\b"},
      {8, "\b"},
      {27, "\x1b"},
      {3, "\x03"},
      {0, ""},
      {U'é', "\x82"},
      {U'ß', "\xE1"},
      {U'═', "\xCD"},
      {U'\u00A0', "\xFF"},
      // What code page 437 lacks is transliterated as the import does it.
      {U'Ł', "L"},
      {U'ł', "l"},
      {U'…', "..."},
      {U'€', "EUR"},
      {U'😀', "?"},
      // Glyphs of control bytes never become those keys: ← is not an Esc, ♪ not an Enter.
      {U'←', "<-"},
      {U'♪', "?"},
      {U'☺', ":)"},
      {U'⌂', "?"},
  };
  for (const auto& c : cases) EXPECT_EQ(MapTerminalKey(false, c.ch, kCtrlEnd), c.key) << c.ch;
}

}  // namespace
}  // namespace ravelo
