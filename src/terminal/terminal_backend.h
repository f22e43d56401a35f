// The program's backend: the screen, keys, bell and clock of a real terminal, through ncursesw.
// The signals (terminal/signals.h) are set up before it.
#pragma once

#include <memory>
#include <string>

#include "console/backend.h"
#include "terminal/cell_style.h"

namespace ravelo {

// The key that a click on a cell of the screen (1-based) as it is shown stands for, or "".
using ClickRule = std::string (*)(const CellGrid& shown, int row, int col);

// What the program tells the terminal side about itself.
struct TerminalSetup {
  // How the screen's colours show on a terminal without them (or under NO_COLOR).
  ColourlessRule colourless = nullptr;
  // Mouse reports instead of the terminal's alternate scroll: the wheel also in tmux and GNU
  // screen, and clicks through click.
  bool mouse = false;
  ClickRule click = nullptr;
  // The screen takes every row of the window (up to kMaxRows), not 25.
  bool fill = false;
};

class TerminalBackend : public Backend {
 public:
  // Takes over the terminal on stdin/stdout; throws std::runtime_error when it cannot.
  explicit TerminalBackend(const TerminalSetup& setup);
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  void Present(const CellGrid& cells, int cursorRow, int cursorCol) override;
  void PresentCursor(const CellGrid& cells, int cursorRow, int cursorCol) override;
  void Flush() override;
  void SetScrollRegion(int rows) override;
  int FillRows() const override;
  std::string WaitKey(PollWait wait) override;
  void FlushKeyboard() override;
  void Repaint() override;
  void UseGraphemes(const GraphemePool* pool) override;
  void Tone(int hz, double seconds) override;
  void Bell() override;
  LocalTime Now() override;
  double Monotonic() override;
  bool Utf8Locale() const override;

  // The program is on its way out (a failure screen): the wheel and the mouse are the
  // terminal's again, so that neither answers "Hit any key" by chance.
  void GiveBackMouse();

  // Gives the terminal back as it was and writes the last screen's text below; safe to call
  // more than once.
  void Restore();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace ravelo
