#include "console/terminal_keys.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "console/keys.h"
#include "console/transliterate.h"

namespace ravelo {

namespace {

std::string FunctionKey(int code, int ctrlEndCode) {
  if (ctrlEndCode != 0 && code == ctrlEndCode) return key::kCtrlEnd;
  if (code >= KEY_F(1) && code <= KEY_F(10)) return key::Ext(char(';' + (code - KEY_F(1))));
  switch (code) {
    case KEY_HOME:
    case KEY_A1:  // keypad corners of terminals that tell them apart
    case KEY_FIND:
      return key::kHome;
    case KEY_UP:
      return key::kUp;
    case KEY_PPAGE:
    case KEY_A3:
      return key::kPageUp;
    case KEY_LEFT:
      return key::kLeft;
    case KEY_RIGHT:
      return key::kRight;
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT:
      return key::kEnd;
    case KEY_DOWN:
      return key::kDown;
    case KEY_NPAGE:
    case KEY_C3:
      return key::kPageDown;
    case KEY_IC:
      return key::kIns;
    case KEY_DC:
      return key::kDel;
    case KEY_ENTER:
      return key::kEnter;
    case KEY_BACKSPACE:
      return key::kBackspace;
    default:
      return {};  // KEY_RESIZE and every key the program has no use for
  }
}

}  // namespace

std::string MapTerminalKey(bool isKeyCode, uint32_t value, int ctrlEndCode) {
  if (isKeyCode) return FunctionKey(int(value), ctrlEndCode);
  switch (value) {
    case ctrl::kNul:
      return {};  // a lone NUL would read as half of an extended key
    case ctrl::kLineFeed:
    case ctrl::kReturn:
      return key::kEnter;
    case ctrl::kBackspace:
    case ctrl::kDelete:
      return key::kBackspace;
    default:
      break;
  }
  if (value < 128) return std::string(1, char(value));
  // As the import turns the same character into record text ("Ł" finds "L"), and never into a
  // control byte: a typed arrow glyph must not act as Esc or Enter.
  return Cp437ForCharacter(char32_t(value), CharUse::kTyped);
}

}  // namespace ravelo
