// The bytes a terminal sends for its keys, read as KeyCode strings whatever TERM says.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "terminal/mouse_report.h"

namespace ravelo {

// A key and the bytes that one terminal sends for it.
struct KeySpelling {
  std::string bytes;
  std::string key;
};

// Reads keys out of the byte stream of a terminal. Everything that begins with ESC is taken whole
// as one key sequence: the spellings of xterm, PuTTY, rxvt, the Linux console, VT100/VT220, tmux
// and screen become their keys (with Shift, Ctrl or Alt too, as the plain key; only Ctrl+End keeps
// its own code, the line editor's erase to the end); every other CSI or SS3 sequence and Alt with
// any key is dropped whole, so neither turns into an Esc or into typed characters. A lone ESC is
// Esc once the Esc delay has passed without a further byte.
class KeyParser {
 public:
  // utf8: the locale's set is UTF-8. Typed bytes that form UTF-8 are read as it in any locale;
  // otherwise bytes are one character each in the locale's own set. A typed character outside
  // ASCII is given as its UTF-8.
  explicit KeyParser(bool utf8 = true) : utf8_(utf8) {}

  // A spelling from the terminal's own description, tried before the common ones.
  void AddSpelling(KeySpelling spelling);

  void Feed(std::string_view bytes);

  // The next key from the bytes fed so far, consumed: a KeyCode, or "" for a character or
  // sequence that is no key of ours. nullopt when no whole key is there. With escDelayOver, bytes
  // that could still grow into a longer sequence are taken as they are: a lone ESC is Esc, ESC
  // and a part of a sequence are dropped.
  std::optional<std::string> Next(bool escDelayOver);

  // Bytes are held that may be the start of a longer sequence: the caller waits the Esc delay for
  // more before it calls Next with escDelayOver.
  bool Waiting() const { return pos_ < buf_.size(); }

  // Mouse reports become events (TakeMouse) instead of being dropped; the older ESC [ M form is
  // read as one only then, since no key sends it.
  void AcceptMouse(bool on) { mouse_ = on; }
  // The event of the mouse report that the last Next consumed (it gave "" for it).
  std::optional<MouseEvent> TakeMouse() { return std::exchange(lastMouse_, std::nullopt); }

  // Drops every whole key that is held; an unfinished sequence stays, so that its tail, when it
  // comes, is not read as typed characters.
  void DropKeys();

 private:
  struct Parsed {
    size_t length = 0;  // 0: not complete yet
    std::string key;
  };
  Parsed ParseAt(std::string_view b, bool force) const;
  // A mouse report at b, taken whole; false when b holds none.
  bool TakeMouseReport(std::string_view b, bool force, Parsed& p);
  Parsed ParseCharacter(std::string_view b, bool force) const;
  Parsed ParseSequence(std::string_view b, size_t start, bool ss3, bool force) const;

  bool utf8_;
  std::vector<KeySpelling> spellings_;
  std::string buf_;
  size_t pos_ = 0;
  // A sequence grew past any real key's length: its remaining bytes, up to its final byte, are
  // dropped as they come.
  bool skippingTail_ = false;
  bool mouse_ = false;
  std::optional<MouseEvent> lastMouse_;
};

// The spellings that the terminal description in force (set up by ncurses) gives for the keys the
// program uses.
std::vector<KeySpelling> TerminfoKeySpellings();

}  // namespace ravelo
