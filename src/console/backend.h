// What the console needs from the machine: a place to present the screen, keys, a bell and a clock.
#pragma once

#include <stdexcept>
#include <string>

#include "console/screen.h"

namespace ravelo {

class GraphemePool;

struct LocalTime {
  int year = 2000, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// How long a key poll that finds no key may sleep: not at all; the short wait of a busy loop;
// or until the next moment at which the clock or the date on the screen can change.
enum class PollWait { kNone, kShort, kClockMoment };

class Backend {
 public:
  virtual ~Backend() = default;
  // Bring the visible screen up to date with the cell picture and the cursor (1-based; column
  // 81 shows in column 80).
  // It may hold the picture back until the next key poll sleeps or Flush is called, so that what
  // the program draws before it sleeps goes out with it in one piece.
  virtual void Present(const CellGrid& cells, int cursorRow, int cursorCol) = 0;
  // The same, when no cell changed since the last Present: only the cursor moved.
  virtual void PresentCursor(const CellGrid& cells, int cursorRow, int cursorCol) {
    Present(cells, cursorRow, cursorCol);
  }
  // The pool that cells holding text as written point into; it lives as long as the console.
  virtual void UseGraphemes(const GraphemePool* pool) { (void)pool; }
  // Sends what Present held back.
  virtual void Flush() {}
  // Rows 1 to rows may move by one line with the terminal's own scrolling when the picture moves
  // by one line within them; 0 (the start) never. The caller's layout decides which rows those are.
  virtual void SetScrollRegion(int rows) = 0;
  // The rows the screen should have to take the whole window, or 0 for the screen of 25 rows.
  virtual int FillRows() const { return 0; }
  // One KeyCode: one character, NUL + scan character, or "" when no key came while it slept as
  // long as wait allows. A key, a resize or the terminal going away ends the sleep at once.
  virtual std::string WaitKey(PollWait wait) = 0;
  // A key already typed, else "" at once, without sleeping.
  virtual std::string KeyWaiting() { return WaitKey(PollWait::kNone); }
  virtual void FlushKeyboard() = 0;
  // The next Present sends the whole picture, not only what changed: the terminal may show
  // something else by now (another program wrote over it).
  virtual void Repaint() {}
  // Waits for an earlier tone to end, then starts this one and returns.
  virtual void Tone(int hz, double seconds) = 0;
  virtual void Bell() = 0;
  virtual LocalTime Now() = 0;
  // A steady clock in seconds at its full resolution, for measuring.
  virtual double Monotonic() = 0;
  // The user's locale writes text in UTF-8, so the text files made for a person to read are
  // written in it.
  virtual bool Utf8Locale() const { return false; }
};

}  // namespace ravelo

namespace ravelo {

// The terminal ended or failed under us (hang-up, end of input): the program ends at once.
class TerminalLost : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace ravelo
