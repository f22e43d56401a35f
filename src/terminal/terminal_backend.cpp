#include "terminal/terminal_backend.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "charset/printable.h"
#include "console/idle_pace.h"
#include "console/user_locale.h"
#include "terminal/cell_style.h"
#include "terminal/colour_setup.h"
#include "terminal/curses_calls.h"
#include "terminal/frame_setup.h"
#include "terminal/frame_writer.h"
#include "terminal/screen_fit.h"
#include "terminal/signals.h"
#include "terminal/terminal_input.h"
#include "terminal/terminal_keys.h"
#include "terminal/terminfo.h"

namespace ravelo {

namespace {

// ncursesw, loaded by the first backend.
const CursesCalls& nc() {
  return Curses();
}

bool IsBlank(uint8_t ch) {
  return ch == 0 || ch == ' ' || ch == 255;
}

// The wait of a poll in a busy loop.
constexpr double kShortWait = 0.010;

}  // namespace

struct TerminalBackend::State : InputScreen {
  bool utf8 = false;  // the locale's character set
  SCREEN* screen = nullptr;
  bool restored = false;
  std::optional<TerminalInput> input;
  std::array<GlyphBytes, 256> glyphs{};  // each byte's character on the terminal
  FrameWriter writer;
  const GraphemePool* graphemes = nullptr;  // what cells of text as written show
  std::string frame;                        // the frames drawn and not yet sent, written at once
  bool cursorWanted = true;

  CellGrid last{};                   // the picture last handed to Present
  std::vector<bool> changed;         // by row, whether the last Present changed it
  std::vector<std::string> rowText;  // its rows' text, without trailing blanks
  bool fill = false;                 // the screen takes the window's rows
  int scrollRows = 0;                // rows 1 to scrollRows move by one line
  time_t clockSecond = -1;           // the second that clockTime is the local time of
  tm clockTime{};
  int row = 1, col = 1;
  bool needFull = true;
  bool tooSmall = false;
  // Where the screen stands in the window: centred in a larger one; at 24 rows, row 25 is left
  // out.
  int top = 0, left = 0, shownRows = kRows;
  bool cursorVisible = true;

  // The wheel: the terminal's alternate-scroll mode, or mouse reports when asked for, on while
  // the screen is ours and off on every way out.
  std::string modesOn, modesOff;
  bool modesSet = false;
  bool modesWanted = true;  // false once the program is on its way out
  ClickRule click = nullptr;

  timespec toneEnd{};

  // Between updates, so that the bytes never land inside ncurses' own output.
  void SetModes(bool on) {
    on = on && modesWanted;
    if (on == modesSet) return;
    Flush();
    const std::string& bytes = on ? modesOn : modesOff;
    WriteAll(STDOUT_FILENO, bytes.data(), bytes.size());
    modesSet = on;
  }

  // ---- what the key loop asks of the screen

  void Send() override { Flush(); }

  bool ToScreen(int& r, int& c) const override {
    r -= top;
    c -= left;
    return !tooSmall && r >= 1 && r <= shownRows && c >= 1 && c <= kCols;
  }

  std::string ClickKey(int r, int c) override {
    return click == nullptr ? std::string() : click(last, r, c);
  }

  bool Fits() const {
    int h, w;
    nc().SizeOf(nc().Stdscr(), h, w);
    return ScreenFits(h, w);
  }

  void Place() {
    int h, w;
    nc().SizeOf(nc().Stdscr(), h, w);
    const Placement p = PlaceIn(h, w, last.Rows());
    top = p.top;
    left = p.left;
    shownRows = p.shownRows;
  }

  void ShowCursor(bool on) {
    if (on == cursorVisible) return;
    nc().curs_set(on ? 1 : 0);
    cursorVisible = on;
  }

  // hint: what changed since the last frame, when that is known; with cursorOnly, no cell did.
  void Draw(std::optional<FrameHint> hint = std::nullopt, bool cursorOnly = false) {
    const bool full = needFull;
    Place();
    int h, w;
    nc().SizeOf(nc().Stdscr(), h, w);
    if (needFull) {
      // ncurses clears the window; the margin of a larger one keeps the terminal's own colours.
      Release();
      nc().werase(nc().Stdscr());
      nc().clearok(nc().Stdscr(), TRUE);
      nc().wmove(nc().Stdscr(), 0, 0);
      nc().wnoutrefresh(nc().Stdscr());
      nc().doupdate();
      writer.Cleared(h, w, Placement{top, left, shownRows});
      needFull = false;
    }
    // A cursor on the row that is left out is not shown.
    const int cursorRow = top + (row <= shownRows ? row : shownRows) - 1;
    const int cursorCol = left + (col > kCols ? kCols : col) - 1;
    if (cursorOnly && !full)
      writer.Cursor(cursorRow, cursorCol, frame);
    else
      writer.Frame(last, cursorRow, cursorCol, frame, full || !hint ? nullptr : &*hint);
    // The wheel's modes go out with the first frame, unless the program is on its way out.
    if (!modesSet && modesWanted) {
      frame += modesOn;
      modesSet = true;
    }
    cursorWanted = row <= shownRows;
  }

  // Sends the frames drawn since the last time, in one write.
  void Flush() {
    if (!frame.empty()) WriteAll(STDOUT_FILENO, frame.data(), frame.size());
    frame.clear();
    writer.Sent();
    ShowCursor(cursorWanted);
  }

  // Leaves the terminal as ncurses last left it, before it takes over again: its own colours,
  // the whole window as the scroll region, the cursor at the top left.
  void Release() {
    writer.Release(nc().Lines(), frame);
    frame += Parameterised("cup", 0, 0);
    Flush();
    writer.Cleared(nc().Lines(), nc().Cols(), Placement{top, left, shownRows});
  }

  // Shows the picture again from scratch, at the window's present size.
  void Redraw() override {
    winsize ws{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0 &&
        nc().is_term_resized(ws.ws_row, ws.ws_col))
      nc().resizeterm(ws.ws_row, ws.ws_col);
    KeepReset();
    needFull = true;
    tooSmall = !Fits();
    if (tooSmall)
      ShowTooSmall();
    else
      Draw();
  }

  // Ctrl-Z: the terminal goes back to the shell while the program is stopped, and the whole
  // screen is drawn again when it goes on.
  void Suspend() override {
    if (StopIgnored()) return;
    SetTerminalOurs(false);
    SetModes(false);
    Release();
    nc().def_prog_mode();
    nc().endwin();
    PutBackTerminalModes();
    StopAsJob();
    SetTerminalOurs(true);
    // ncurses goes back to the second screen at its first update, saving the shell's cursor as
    // it does: that must come before the redraw's reset, which moves the cursor to the top, or
    // leaving puts the shell's prompt there, over what the shell had shown.
    nc().doupdate();
    Redraw();
  }

  void ShowTooSmall() {
    Release();
    int h, w;
    nc().SizeOf(nc().Stdscr(), h, w);
    const std::string message = "ravelo needs a terminal of at least 80x24; this one is " +
                                std::to_string(w) + "x" + std::to_string(h) + ".";
    nc().werase(nc().Stdscr());
    nc().wattrset(nc().Stdscr(), A_NORMAL);
    nc().clearok(nc().Stdscr(), TRUE);
    size_t at = 0;
    for (int r = 0; r < h && at < message.size() && w > 0; ++r) {
      // Leave the bottom-right cell alone: writing it may scroll.
      int room = (r == h - 1) ? w - 1 : w;
      if (room <= 0) break;
      size_t take = message.size() - at;
      if (take > size_t(room)) {
        // Break at the last blank that fits, when there is one.
        take = size_t(room);
        const size_t blank = message.rfind(' ', at + take);
        if (blank != std::string::npos && blank > at) take = blank - at;
      }
      if (nc().wmove(nc().Stdscr(), r, 0) != ERR)
        nc().waddnstr(nc().Stdscr(), message.c_str() + at, int(take));
      at += take;
      while (at < message.size() && message[at] == ' ') ++at;
    }
    nc().wmove(nc().Stdscr(), 0, 0);
    nc().wnoutrefresh(nc().Stdscr());
    nc().doupdate();
    // The window is the user's to scroll and select in until it is large enough again.
    SetModes(false);
  }

  // Rebuilds what a signal handler sends to leave our screen, for the window's present size:
  // attributes off, the whole window as the scroll region, cursor on, keypad off, main screen.
  void KeepReset() {
    std::string reset = modesOff + Capability("sgr0") + Parameterised("csr", 0, nc().Lines() - 1) +
                        Capability("cnorm") + Capability("rmkx");
    const std::string rmcup = Capability("rmcup");
    if (!rmcup.empty()) {
      reset += rmcup;
    } else {
      // No second screen to leave: start the text on a fresh line below ours.
      reset += Parameterised("cup", nc().Lines() - 1, 0);
      reset += "\r\n";
    }
    KeepLeavingBytes(reset);
  }

  // Rebuilds the text that a signal handler leaves on the terminal.
  void KeepText(const std::vector<bool>& changed) {
    rowText.resize(size_t(last.Rows()));
    for (int r = 0; r < last.Rows(); ++r) {
      if (!changed[size_t(r)]) continue;
      std::string& text = rowText[size_t(r)];
      text.clear();
      int end = kCols;
      while (end > 0 && last[r][end - 1].text == kByteOnly && IsBlank(last[r][end - 1].ch)) --end;
      for (int c = 0; c < end; ++c) {
        const Cell cell = last[r][c];
        if (cell.text == kWideTail) continue;
        if (cell.text != kByteOnly && graphemes) {
          text += graphemes->Bytes(cell.text);
          continue;
        }
        const GlyphBytes& g = glyphs[cell.ch];
        text.append(g.bytes, g.size);
      }
    }
    KeepScreenText(rowText);
  }
};

TerminalBackend::TerminalBackend(const TerminalSetup& setup) : state_(std::make_unique<State>()) {
  const bool utf8 = TakeUserLocale();
  state_->utf8 = utf8;
  SaveTerminalModes();

  State& s = *state_;
  s.screen = nc().newterm(nullptr, stdout, stdin);
  if (s.screen == nullptr) {
    const char* term = std::getenv("TERM");
    throw std::runtime_error("cannot use the terminal type \"" + EscapedName(term ? term : "") +
                             "\"");
  }
  nc().set_term(s.screen);
  // Keys are read here, not by ncurses: it must not look at the input to cut an update short.
  nc().typeahead(-1);
  // A full-screen program needs a terminal that can place its cursor (not "dumb", say).
  if (Capability("cup").empty()) {
    nc().endwin();
    nc().delscreen(s.screen);
    const char* term = std::getenv("TERM");
    throw std::runtime_error("the terminal type \"" + EscapedName(term ? term : "") +
                             "\" cannot place the cursor; a full-screen terminal is needed");
  }
  nc().raw();
  nc().noecho();
  nc().nonl();
  // The terminal sends its keys as its description says (application cursor keys, mostly);
  // the key reader knows both modes anyway.
  nc().keypad(nc().Stdscr(), TRUE);
  nc().scrollok(nc().Stdscr(), FALSE);
  // NO_COLOR set to anything but "" asks for no colours (no-color.org).
  const char* noColor = std::getenv("NO_COLOR");
  const Palette palette = SetUpColours(noColor != nullptr && noColor[0] != 0);
  nc().curs_set(1);

  s.glyphs = TerminalGlyphs(utf8);
  s.writer = MakeFrameWriter(palette, setup.colourless, s.glyphs);

  s.input.emplace(STDIN_FILENO, WakeFd(), TakeWakes, utf8, setup.mouse);
  for (KeySpelling& k : TerminfoKeySpellings()) s.input->AddSpelling(std::move(k));

  // Modes 1000 and 1006 for mouse reports; 1007, alternate scroll, makes the wheel send Up and
  // Down without them, and leaves a drag to select text. A terminal that lacks them ignores them.
  s.modesOn = setup.mouse ? "\x1b[?1000h\x1b[?1006h" : "\x1b[?1007h";
  s.modesOff = setup.mouse ? "\x1b[?1006l\x1b[?1000l" : "\x1b[?1007l";
  s.click = setup.click;
  s.fill = setup.fill;
  s.KeepReset();
  s.KeepText(std::vector<bool>(size_t(s.last.Rows()), true));
  SetTerminalOurs(true);
}

TerminalBackend::~TerminalBackend() {
  Restore();
}

void TerminalBackend::Restore() {
  State& s = *state_;
  if (s.restored) return;
  s.restored = true;
  SetTerminalOurs(false);
  s.SetModes(false);
  s.Release();
  nc().curs_set(1);
  nc().endwin();
  PutBackTerminalModes();
  WriteKeptText();
  nc().delscreen(s.screen);
  s.screen = nullptr;
}

void TerminalBackend::Present(const CellGrid& cells, int cursorRow, int cursorCol) {
  State& s = *state_;
  if (s.restored) return;
  // The idle loop reprints the same clock many times a second: a picture that did not change
  // costs one comparison of each row.
  if (cells.Rows() != s.last.Rows()) {
    // A screen of other rows (--fill after a resize): placed and drawn afresh.
    s.last = CellGrid(cells.Rows());
    s.rowText.assign(size_t(cells.Rows()), std::string());
    s.needFull = true;
  }
  std::vector<bool>& changed = s.changed;
  changed.assign(size_t(cells.Rows()), false);
  bool same = true;
  // Rows that moved by one line keep their text, and are known to be the rows given: only the
  // row that came in and those outside the moving rows are compared.
  const int by = ScrollStep(s.last, cells, s.scrollRows);
  int movedFrom = 0, movedTo = 0;  // the rows [movedFrom, movedTo) that moved
  if (by != 0) {
    const auto first = s.rowText.begin(), end = first + s.scrollRows;
    if (by == 1)
      std::rotate(first, first + 1, end);
    else
      std::rotate(first, end - 1, end);
    movedFrom = by == 1 ? 0 : 1;
    movedTo = by == 1 ? s.scrollRows - 1 : s.scrollRows;
    for (int r = movedFrom; r < movedTo; ++r) s.last[size_t(r)] = cells[size_t(r)];
    same = false;
  }
  for (int r = 0; r < cells.Rows(); ++r) {
    if (r == movedFrom && movedTo > movedFrom) {
      r = movedTo - 1;
      continue;
    }
    if (cells[size_t(r)] != s.last[size_t(r)]) {
      s.last[size_t(r)] = cells[size_t(r)];
      changed[size_t(r)] = true;
      same = false;
    }
  }
  if (same && cursorRow == s.row && cursorCol == s.col && !s.needFull) return;
  s.row = cursorRow;
  s.col = cursorCol;
  if (!same) s.KeepText(changed);
  if (!s.Fits()) {
    if (!s.tooSmall) s.ShowTooSmall();
    s.tooSmall = true;
    s.needFull = true;
    return;
  }
  s.tooSmall = false;
  s.Draw(FrameHint{by, &changed});
}

void TerminalBackend::PresentCursor(const CellGrid& cells, int cursorRow, int cursorCol) {
  State& s = *state_;
  if (s.restored) return;
  if (s.needFull || s.tooSmall || cells.Rows() != s.last.Rows()) {
    Present(cells, cursorRow, cursorCol);
    return;
  }
  if (cursorRow == s.row && cursorCol == s.col) return;
  s.row = cursorRow;
  s.col = cursorCol;
  if (!s.Fits()) {
    Present(cells, cursorRow, cursorCol);
    return;
  }
  s.Draw(std::nullopt, true);
}

void TerminalBackend::GiveBackMouse() {
  State& s = *state_;
  s.modesWanted = false;
  if (!s.restored) s.SetModes(false);
}

int TerminalBackend::FillRows() const {
  const State& s = *state_;
  if (!s.fill || s.restored) return 0;
  int h, w;
  nc().SizeOf(nc().Stdscr(), h, w);
  (void)w;
  // At 24 rows it is the screen of 25, its last row left out, as without --fill.
  return std::clamp(h, kRows, kMaxRows);
}

void TerminalBackend::SetScrollRegion(int rows) {
  state_->writer.SetScrollRows(rows);
  state_->scrollRows = rows;
}

std::string TerminalBackend::WaitKey(PollWait wait) {
  State& s = *state_;
  if (s.restored) throw TerminalLost("the terminal has been given back");
  double seconds = 0;
  if (wait == PollWait::kShort) seconds = kShortWait;
  if (wait == PollWait::kClockMoment) seconds = SecondsToNextClockMoment(Now());
  return s.input->WaitKey(seconds, s);
}

void TerminalBackend::FlushKeyboard() {
  // Asked for after every row of a redraw: the keys are looked at once, when the program next
  // reads or waits for one, and all that came until then are dropped.
  state_->input->FlushKeyboard();
}

void TerminalBackend::Flush() {
  if (!state_->restored) state_->Flush();
}

void TerminalBackend::UseGraphemes(const GraphemePool* pool) {
  state_->graphemes = pool;
  state_->writer.UseGraphemes(pool);
}

void TerminalBackend::Repaint() {
  state_->needFull = true;
}

void TerminalBackend::Tone(int, double seconds) {
  State& s = *state_;
  // One tone at a time, and none waits for another: a tone asked for while the last one would
  // still sound is skipped, as a terminal drops a bell that comes too soon, so that keys typed
  // in a burst (a paste of wrong keys) are not held up behind their tones.
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  if (now.tv_sec < s.toneEnd.tv_sec ||
      (now.tv_sec == s.toneEnd.tv_sec && now.tv_nsec < s.toneEnd.tv_nsec))
    return;
  if (!s.restored) {
    s.Flush();
    nc().beep();
  }
  const long long ns = (long long)(seconds * 1e9);
  now.tv_sec += time_t(ns / 1000000000LL);
  now.tv_nsec += long(ns % 1000000000LL);
  if (now.tv_nsec >= 1000000000L) {
    now.tv_nsec -= 1000000000L;
    ++now.tv_sec;
  }
  s.toneEnd = now;
}

void TerminalBackend::Bell() {
  if (!state_->restored) {
    state_->Flush();
    nc().beep();
  }
}

LocalTime TerminalBackend::Now() {
  State& s = *state_;
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  // The idle loop reads the clock several times a poll: the local time is worked out once a
  // second.
  if (ts.tv_sec != s.clockSecond) {
    ::localtime_r(&ts.tv_sec, &s.clockTime);
    s.clockSecond = ts.tv_sec;
  }
  const tm& t = s.clockTime;
  return LocalTime{
      t.tm_year + 1900,           t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
      int(ts.tv_nsec / 10000000L)};
}

bool TerminalBackend::Utf8Locale() const {
  return state_->utf8;
}

double TerminalBackend::Monotonic() {
  return MonotonicNow();
}

}  // namespace ravelo
