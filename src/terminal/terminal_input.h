// The key loop of a terminal: bytes read from its input into keys, a lone Esc told from a key
// sequence by the Esc delay, the mouse's wheel and clicks, Ctrl-Z, and the signals that wake it.
// No curses here: it reads a descriptor, so that a pipe or a pty can stand in for the terminal.
#pragma once

#include <deque>
#include <string>

#include "terminal/signals.h"
#include "terminal/terminal_keys.h"

namespace ravelo {

// A lone ESC is Esc once no further byte has come for this long.
inline constexpr double kEscDelay = 0.025;
// Lines a wheel notch moves, with mouse reports.
inline constexpr int kWheelLines = 3;

// What the key loop asks of the screen it serves.
class InputScreen {
 public:
  virtual ~InputScreen() = default;
  // The loop is about to sleep or hand over a key: what was drawn goes out first.
  virtual void Send() = 0;
  // Ctrl-Z, typed or sent as a signal: the terminal goes back to the shell until the program
  // goes on.
  virtual void Suspend() = 0;
  // The window was resized, or the program went on after a stop: everything is drawn again.
  virtual void Redraw() = 0;
  // The screen's cell (1-based) under the terminal's cell row, col; false on the margin of a
  // larger window, or while no screen is shown.
  virtual bool ToScreen(int& row, int& col) const = 0;
  // The key a click on the screen's cell stands for, or "".
  virtual std::string ClickKey(int row, int col) = 0;
};

class TerminalInput {
 public:
  // Reads from inFd; a byte on wakeFd (-1: none) wakes the sleep, and takeWakes says why.
  // utf8: the locale's set. mouse: mouse reports are read as the wheel and clicks.
  TerminalInput(int inFd, int wakeFd, Wakes (*takeWakes)(), bool utf8, bool mouse);

  // A spelling from the terminal's own description.
  void AddSpelling(KeySpelling spelling) { keys_.AddSpelling(std::move(spelling)); }

  // The next key, or "" when none came within seconds (0: a look without sleeping). Throws
  // TerminalLost when the terminal's input ends, hangs up or fails.
  std::string WaitKey(double seconds, InputScreen& screen);

  // Every key that came until the next look is dropped then: keys pressed during a redraw.
  void FlushKeyboard() { flushDue_ = true; }

 private:
  void TakeSignals(InputScreen& screen);
  void TakeMouseEvent(const MouseEvent& m, InputScreen& screen);
  // Reads what was typed by now, without waiting.
  void TakeTyped();
  // Waits up to seconds (none when 0) for the terminal to send something or a signal to wake the
  // loop, and takes what the terminal has sent.
  void Await(double seconds);
  // As Await, with what was drawn sent first when it sleeps.
  void Wait(double seconds, InputScreen& screen);

  int inFd_, wakeFd_;
  Wakes (*takeWakes_)();
  KeyParser keys_;
  double lastByteAt_ = 0;  // when the terminal last sent bytes (monotonic seconds)
  bool flushDue_ = false;
  std::deque<std::string> pending_;  // the rest of a wheel notch's lines, still to be given
};

// The steady clock in seconds.
double MonotonicNow();

}  // namespace ravelo
