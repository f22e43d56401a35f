// Control characters by name, and the KeyCode strings: one character for an ordinary key (a code
// page 437 byte, or a character in UTF-8), NUL + scan character for the others.
#pragma once

#include <cstdint>
#include <string>

namespace ravelo::ctrl {

// Bytes below 32 (and 127) that act when printed or typed instead of showing as a glyph.
enum Code : uint8_t {
  kNul = 0,
  kCtrlC = 3,  // typed: a break
  kBell = 7,
  kBackspace = 8,
  kTab = 9,
  kLineFeed = 10,
  kHome = 11,      // printed: cursor to the top-left corner
  kFormFeed = 12,  // printed: clear the screen
  kReturn = 13,
  kEndOfText = 26,  // Ctrl-Z: where a text file's contents end
  kEsc = 27,
  kCursorRight = 28,
  kCursorLeft = 29,
  kCursorUp = 30,
  kCursorDown = 31,
  kDelete = 127,
};

}  // namespace ravelo::ctrl

namespace ravelo::key {

inline std::string Ext(char scan) {
  return std::string(1, '\0') + scan;
}

inline const std::string kEnter(1, char(ctrl::kReturn));
inline const std::string kEsc(1, char(ctrl::kEsc));
inline const std::string kBackspace(1, char(ctrl::kBackspace));
inline const std::string kCtrlL(1, char(ctrl::kFormFeed));
inline const std::string kF1 = Ext(';');
inline const std::string kF2 = Ext('<');
inline const std::string kF5 = Ext('?');
inline const std::string kF10 = Ext('D');
inline const std::string kHome = Ext('G');
inline const std::string kUp = Ext('H');
inline const std::string kPageUp = Ext('I');
inline const std::string kLeft = Ext('K');
inline const std::string kRight = Ext('M');
inline const std::string kEnd = Ext('O');
inline const std::string kDown = Ext('P');
inline const std::string kPageDown = Ext('Q');
inline const std::string kIns = Ext('R');
inline const std::string kDel = Ext('S');
inline const std::string kCtrlEnd = Ext('u');

}  // namespace ravelo::key
