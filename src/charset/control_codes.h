// Control characters by name: the bytes that act when printed, typed or read from a text file
// instead of showing as a glyph.
#pragma once

#include <cstdint>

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
