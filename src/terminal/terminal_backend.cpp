#include "terminal/terminal_backend.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "charset/cp437.h"
#include "charset/printable.h"
#include "console/idle_pace.h"
#include "console/keys.h"
#include "files/signal_cleanups.h"
#include "terminal/cell_style.h"
#include "terminal/frame_writer.h"
#include "terminal/screen_fit.h"
#include "terminal/terminal_keys.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace ravelo {

namespace {

// ---- what a signal handler may use: plain static memory, filled in ahead of time -------------

// 25 rows of up to 80 three-byte glyphs and a line end each.
constexpr size_t kTextCap = kRows * (kCols * 3 + 1);

struct SignalSafe {
  termios savedTermios{};
  volatile sig_atomic_t haveTermios = 0;
  volatile sig_atomic_t active = 0;  // the terminal is in our hands
  char reset[512] = {};  // leaves our screen: attributes off, cursor on, keypad off, main screen
  volatile sig_atomic_t resetLen = 0;
  // The last presented screen's text, double-buffered so that a handler never reads a half-built
  // one.
  char text[2][kTextCap] = {};
  volatile sig_atomic_t textLen[2] = {0, 0};
  volatile sig_atomic_t textIndex = 0;
  // Signals that the key poll must act on wake it through this pipe.
  int wakeRead = -1, wakeWrite = -1;
  volatile sig_atomic_t resized = 0, stopAsked = 0, continued = 0;
  volatile sig_atomic_t woken = 0;  // the pipe may hold bytes
  // Started with Ctrl-Z ignored (no job control): then it does nothing here either.
  volatile sig_atomic_t stopIgnored = 0;
};
SignalSafe g_safe;

void WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= size_t(w);
  }
}

constexpr int kStopSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                SIGBUS,  SIGFPE, SIGILL, SIGABRT};

// How long a signal's restore may wait for a terminal that does not take its output.
constexpr int64_t kRestoreWaitNs = 1'000'000'000;

int64_t MonotonicNs() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Writes what the terminal takes before the deadline, never blocking on it: a terminal whose
// reader has stopped must not keep a signal from ending the program. The descriptor is shared
// with the shell, so its blocking mode is put back afterwards. Async-signal-safe.
void WriteUntil(int fd, const char* p, size_t n, int64_t deadline) {
  const int flags = ::fcntl(fd, F_GETFL);
  const bool setNonBlocking = flags >= 0 && (flags & O_NONBLOCK) == 0;
  if (setNonBlocking) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w > 0) {
      p += w;
      n -= size_t(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) break;
    const int64_t left = deadline - MonotonicNs();
    if (left <= 0) break;
    pollfd out{fd, POLLOUT, 0};
    ::poll(&out, 1, int(left / 1'000'000) + 1);
  }
  if (setNonBlocking) ::fcntl(fd, F_SETFL, flags);
}

// The terminal's cleanup: gives it back as the program found it, the last screen's text on it.
void RestoreOnSignal() {
  if (!g_safe.active) return;
  const int savedErrno = errno;
  // Killed as a background job, tcsetattr would raise SIGTTOU and stop us before we restore.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGTTOU, &ignore, nullptr);
  // The modes first: they need no room in the terminal's output.
  if (g_safe.haveTermios) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_safe.savedTermios);
  const int64_t deadline = MonotonicNs() + kRestoreWaitNs;
  WriteUntil(STDOUT_FILENO, g_safe.reset, size_t(g_safe.resetLen), deadline);
  const int i = g_safe.textIndex;
  WriteUntil(STDOUT_FILENO, g_safe.text[i], size_t(g_safe.textLen[i]), deadline);
  errno = savedErrno;
}

extern "C" void OnStopSignal(int sig) {
  RunSignalCleanups();
  // SA_RESETHAND has put the default action back: raising again ends the program by this signal.
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);
}

extern "C" void OnWakeSignal(int sig) {
  const int savedErrno = errno;
  if (sig == SIGWINCH) g_safe.resized = 1;
  if (sig == SIGTSTP) g_safe.stopAsked = 1;
  if (sig == SIGCONT) g_safe.continued = 1;
  g_safe.woken = 1;
  if (g_safe.wakeWrite >= 0) {
    const char b = 0;
    [[maybe_unused]] const ssize_t w = ::write(g_safe.wakeWrite, &b, 1);  // full: awake already
  }
  errno = savedErrno;
}

// s without its "$<...>" padding.
std::string WithoutPadding(const char* s) {
  std::string out;
  for (const char* p = s; *p != 0; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* close = std::strchr(p, '>');
      if (close != nullptr) {
        p = close;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

// A terminfo string without its padding, or "" when the terminal lacks it.
std::string Capability(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return WithoutPadding(s);
}

// A terminfo string with its parameters filled in, without padding; "" when the terminal lacks
// it.
std::string Parameterised(const char* name, int a, int b = 0) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  const char* filled = tiparm(s, a, b);
  return filled == nullptr ? std::string() : WithoutPadding(filled);
}

// ---- colours ---------------------------------------------------------------------------------

Palette SetUpColours(bool noColor) {
  if (noColor || !has_colors() || start_color() == ERR) return Palette::kNone;
  // COLORS and COLOR_PAIRS are known once start_color has run.
  const Palette palette = ChoosePalette(false, COLORS, COLOR_PAIRS);
  if (palette == Palette::kNone) return Palette::kNone;
  // Pair 0 is the terminal's own default colours, which need not be grey on black: the screen's
  // cells never use it; only the margin of a larger window does, which must stay unpainted.
  use_default_colors();
  for (const PairColours& p : PairsOf(palette)) init_pair(p.pair, p.fg, p.bg);
  return palette;
}

// "\e[30m" and "\e[47m" as "\e[30;47m", where both have that form.
std::string BothColours(const std::string& fg, const std::string& bg) {
  auto plainSgr = [](const std::string& x) {
    if (x.size() < 4 || x[0] != '\033' || x[1] != '[' || x.back() != 'm') return false;
    for (size_t i = 2; i + 1 < x.size(); ++i)
      if ((x[i] < '0' || x[i] > '9') && x[i] != ';') return false;
    return true;
  };
  if (!plainSgr(fg) || !plainSgr(bg)) return fg + bg;
  std::string both(fg, 0, fg.size() - 1);
  both += ';';
  both.append(bg, 2, std::string::npos);
  return both;
}

// The frame writer for this terminal: its strings, and the look of every attribute byte on every
// row in the colours the palette gives.
FrameWriter MakeFrameWriter(Palette palette, ColourlessRule colourless,
                            const std::array<GlyphBytes, 256>& glyphs) {
  TerminalStrings t;
  // Moves are worked out once each, in a small table by place: terminfo looks its strings up by
  // name.
  auto cups = std::make_shared<std::array<std::pair<int, std::string>, 512>>();
  for (auto& slot : *cups) slot.first = -1;
  t.cup = [cups](int row, int col) {
    const int key = row * 4096 + col;
    auto& slot = (*cups)[size_t(row * 80 + col) % cups->size()];
    if (slot.first != key) slot = {key, Parameterised("cup", row, col)};
    return slot.second;
  };
  if (!Capability("cuf").empty()) {
    auto cufs = std::make_shared<std::unordered_map<int, std::string>>();
    const std::string cuf1 = Capability("cuf1");
    t.cuf = [cufs, cuf1](int n) {
      auto [it, added] = cufs->try_emplace(n);
      if (added) it->second = n == 1 && !cuf1.empty() ? cuf1 : Parameterised("cuf", n);
      return it->second;
    };
  }
  t.cub1 = Capability("cub1");
  t.cuu1 = Capability("cuu1");
  if (!Capability("csr").empty())
    t.csr = [](int top, int bottom) { return Parameterised("csr", top, bottom); };
  if (const std::string ind = Capability("ind"); !ind.empty()) t.ind = ind;
  t.ri = Capability("ri");
  t.el = Capability("el");
  t.bce = tigetflag("bce") > 0;
  t.lastCellSafe = tigetflag("am") <= 0 || tigetflag("xenl") > 0;

  std::array<PairColours, 1 + 16 * 8> pairs{};
  for (const PairColours& p : PairsOf(palette))
    if (p.pair > 0 && size_t(p.pair) < pairs.size()) pairs[size_t(p.pair)] = p;
  std::string off = Capability("sgr0");
  // Attributes off need not mean the terminal's own colours.
  if (off.find("[m") == std::string::npos && off.find("[0m") == std::string::npos)
    off += Capability("op");
  std::string setaf = "setaf", setab = "setab";
  if (Capability("setaf").empty()) setaf = "setf";
  if (Capability("setab").empty()) setab = "setb";

  std::vector<StyleStrings> styles(1);
  styles[0].full = off;
  std::map<std::pair<short, unsigned>, uint16_t> ids{{{0, 0u}, 0}};
  auto looks = std::make_unique<LookTable>();
  for (int r = 0; r < kRows; ++r)
    for (int b = 0; b < 256; ++b) {
      const CellStyle cs = StyleOf(uint8_t(b), r + 1, palette, colourless);
      auto [it, added] = ids.try_emplace({cs.pair, cs.attrs}, uint16_t(styles.size()));
      if (added) {
        StyleStrings st;
        st.attrs = cs.attrs;
        st.plain = cs.pair == 0;
        std::string attrs;
        if (cs.attrs & style::kBold) attrs += Capability("bold");
        if (cs.attrs & style::kBlink) attrs += Capability("blink");
        if (cs.attrs & style::kReverse) attrs += Capability("rev");
        if (cs.attrs & style::kUnderline) attrs += Capability("smul");
        if (!st.plain) {
          const PairColours& p = pairs[size_t(cs.pair)];
          st.fg = Parameterised(setaf.c_str(), p.fg);
          st.bg = Parameterised(setab.c_str(), p.bg);
          st.colours = BothColours(st.fg, st.bg);
        }
        st.full = off + attrs + st.colours;
        styles.push_back(std::move(st));
      }
      (*looks)[size_t(r)][size_t(b)] = CellLook{it->second, cs.blank};
    }
  return FrameWriter(std::move(t), std::move(styles), std::move(looks), glyphs);
}

bool IsBlank(uint8_t ch) {
  return ch == 0 || ch == ' ' || ch == 255;
}

// ---- the backend -----------------------------------------------------------------------------

// A lone ESC is Esc once no further byte has come for this long.
constexpr double kEscDelay = 0.025;
// Lines a wheel notch moves, with mouse reports.
constexpr int kWheelLines = 3;
// The wait of a poll in a busy loop.
constexpr double kShortWait = 0.010;

double MonotonicNow() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

}  // namespace

struct TerminalBackend::State {
  bool utf8 = false;  // the locale's character set
  SCREEN* screen = nullptr;
  bool restored = false;
  KeyParser keys;
  double lastByteAt = 0;                 // when the terminal last sent bytes (monotonic seconds)
  bool flushDue = false;                 // the type-ahead is to be dropped before the next key
  std::array<GlyphBytes, 256> glyphs{};  // each byte's character on the terminal
  FrameWriter writer;
  std::string frame;  // the frames drawn and not yet sent, written at once
  bool cursorWanted = true;

  CellGrid last{};                           // the picture last handed to Present
  std::array<std::string, kRows> rowText{};  // its rows' text, without trailing blanks
  int scrollRows = 0;                        // rows 1 to scrollRows move by one line
  time_t clockSecond = -1;                   // the second that clockTime is the local time of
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
  std::deque<std::string> pending;  // the rest of a wheel notch's lines, still to be given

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

  // A wheel notch moves three lines; a click acts as the key whose label it hits. Only events
  // on the screen count, not on the margin of a larger window.
  void TakeMouseEvent(const MouseEvent& m) {
    const int row = m.row - top, col = m.col - left;
    if (tooSmall || row < 1 || row > shownRows || col < 1 || col > kCols) return;
    if (m.kind == MouseEvent::Kind::kClick) {
      if (click == nullptr) return;
      if (std::string k = click(last, row, col); !k.empty()) pending.push_back(std::move(k));
      return;
    }
    const std::string& k = m.kind == MouseEvent::Kind::kWheelUp ? key::kUp : key::kDown;
    for (int i = 0; i < kWheelLines; ++i) pending.push_back(k);
  }

  bool Fits() const {
    int h, w;
    getmaxyx(stdscr, h, w);
    return ScreenFits(h, w);
  }

  void Place() {
    int h, w;
    getmaxyx(stdscr, h, w);
    const Placement p = PlaceIn(h, w);
    top = p.top;
    left = p.left;
    shownRows = p.shownRows;
  }

  void ShowCursor(bool on) {
    if (on == cursorVisible) return;
    curs_set(on ? 1 : 0);
    cursorVisible = on;
  }

  void Draw() {
    Place();
    int h, w;
    getmaxyx(stdscr, h, w);
    if (needFull) {
      // ncurses clears the window; the margin of a larger one keeps the terminal's own colours.
      Release();
      werase(stdscr);
      clearok(stdscr, TRUE);
      wmove(stdscr, 0, 0);
      wnoutrefresh(stdscr);
      doupdate();
      writer.Cleared(h, w, Placement{top, left, shownRows});
      needFull = false;
    }
    // A cursor on the row that is left out is not shown.
    writer.Frame(last, top + (row <= shownRows ? row : shownRows) - 1,
                 left + (col > kCols ? kCols : col) - 1, frame);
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

  // Waits as Await does, with what was drawn sent first when it sleeps.
  void Wait(double seconds) {
    if (seconds > 0) Flush();
    Await(seconds);
  }

  // Leaves the terminal as ncurses last left it, before it takes over again: its own colours,
  // the whole window as the scroll region, the cursor at the top left.
  void Release() {
    writer.Release(LINES, frame);
    frame += Parameterised("cup", 0, 0);
    Flush();
    writer.Cleared(LINES, COLS, Placement{top, left, shownRows});
  }

  // Shows the picture again from scratch, at the window's present size.
  void Redraw() {
    winsize ws{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0 &&
        is_term_resized(ws.ws_row, ws.ws_col))
      resizeterm(ws.ws_row, ws.ws_col);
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
  void Suspend() {
    if (g_safe.stopIgnored) return;
    g_safe.active = 0;
    SetModes(false);
    Release();
    def_prog_mode();
    endwin();
    if (g_safe.haveTermios) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_safe.savedTermios);
    struct sigaction dfl {
    }, ours{};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(SIGTSTP, &dfl, &ours);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    // The whole process group stops, as the shell's job control expects.
    ::kill(0, SIGTSTP);
    ::sigaction(SIGTSTP, &ours, nullptr);
    g_safe.stopAsked = 0;
    g_safe.continued = 0;
    g_safe.resized = 0;
    g_safe.active = 1;
    Redraw();
  }

  // Acts on the signals that woke the poll.
  void TakeSignals() {
    if (!g_safe.woken) return;
    g_safe.woken = 0;
    char drain[64];
    while (g_safe.wakeRead >= 0 && ::read(g_safe.wakeRead, drain, sizeof drain) > 0) {
    }
    if (g_safe.stopAsked) {
      g_safe.stopAsked = 0;
      Suspend();
    }
    if (g_safe.resized || g_safe.continued) {
      g_safe.resized = 0;
      g_safe.continued = 0;
      Redraw();
    }
  }

  // Waits up to seconds (none when 0) for the terminal to send something or a signal to wake
  // the poll, and takes what the terminal has sent. Its end, a hang-up or a read error is the
  // terminal going away.
  void Await(double seconds) {
    pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {g_safe.wakeRead, POLLIN, 0}};
    const int ms = seconds <= 0 ? 0 : int(seconds * 1000.0) + 1;
    const int r = ::poll(p, g_safe.wakeRead >= 0 ? 2 : 1, ms);
    if (r < 0) {
      if (errno == EINTR) return;  // the caller looks again
      throw TerminalLost("the terminal has gone");
    }
    if (r == 0 || p[0].revents == 0) return;
    if (!(p[0].revents & POLLIN)) throw TerminalLost("the terminal has gone");
    char buf[4096];
    ssize_t n;
    do {
      n = ::read(STDIN_FILENO, buf, sizeof buf);
    } while (n < 0 && errno == EINTR);
    if (n == 0) throw TerminalLost("end of input on the terminal");
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      throw TerminalLost("the terminal has gone");
    }
    keys.Feed(std::string_view(buf, size_t(n)));
    lastByteAt = MonotonicNow();
  }

  void ShowTooSmall() {
    Release();
    int h, w;
    getmaxyx(stdscr, h, w);
    const std::string message = "ravelo needs a terminal of at least 80x24; this one is " +
                                std::to_string(w) + "x" + std::to_string(h) + ".";
    werase(stdscr);
    wattrset(stdscr, A_NORMAL);
    clearok(stdscr, TRUE);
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
      mvwaddnstr(stdscr, r, 0, message.c_str() + at, int(take));
      at += take;
      while (at < message.size() && message[at] == ' ') ++at;
    }
    wmove(stdscr, 0, 0);
    wnoutrefresh(stdscr);
    doupdate();
    // The window is the user's to scroll and select in until it is large enough again.
    SetModes(false);
  }

  // Rebuilds what a signal handler sends to leave our screen, for the window's present size:
  // attributes off, the whole window as the scroll region, cursor on, keypad off, main screen.
  void KeepReset() {
    std::string reset = modesOff + Capability("sgr0") + Parameterised("csr", 0, LINES - 1) +
                        Capability("cnorm") + Capability("rmkx");
    const std::string rmcup = Capability("rmcup");
    if (!rmcup.empty()) {
      reset += rmcup;
    } else {
      // No second screen to leave: start the text on a fresh line below ours.
      reset += Parameterised("cup", LINES - 1, 0);
      reset += "\r\n";
    }
    const size_t n = reset.size() < sizeof g_safe.reset ? reset.size() : sizeof g_safe.reset;
    g_safe.resetLen = 0;
    std::memcpy(g_safe.reset, reset.data(), n);
    g_safe.resetLen = sig_atomic_t(n);
  }

  // Rebuilds the text that a signal handler leaves on the terminal.
  void KeepText(const std::array<bool, kRows>& changed) {
    for (int r = 0; r < kRows; ++r) {
      if (!changed[size_t(r)]) continue;
      std::string& text = rowText[size_t(r)];
      text.clear();
      int end = kCols;
      while (end > 0 && IsBlank(last[r][end - 1].ch)) --end;
      for (int c = 0; c < end; ++c) {
        const GlyphBytes& g = glyphs[last[r][c].ch];
        text.append(g.bytes, g.size);
      }
    }
    int lastRow = 0;
    for (int r = 0; r < kRows; ++r)
      if (!rowText[size_t(r)].empty()) lastRow = r + 1;
    const int next = 1 - g_safe.textIndex;
    size_t n = 0;
    for (int r = 0; r < lastRow; ++r) {
      const std::string& text = rowText[size_t(r)];
      const size_t take = std::min(text.size(), kTextCap - n);
      std::memcpy(g_safe.text[next] + n, text.data(), take);
      n += take;
      if (n < kTextCap) g_safe.text[next][n++] = '\n';
    }
    g_safe.textLen[next] = sig_atomic_t(n);
    g_safe.textIndex = next;
  }
};

TerminalBackend::TerminalBackend(const TerminalSetup& setup) : state_(std::make_unique<State>()) {
  std::setlocale(LC_ALL, "");
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  state_->utf8 = utf8;
  if (::tcgetattr(STDIN_FILENO, &g_safe.savedTermios) == 0) g_safe.haveTermios = 1;

  State& s = *state_;
  s.screen = newterm(nullptr, stdout, stdin);
  if (s.screen == nullptr) {
    const char* term = std::getenv("TERM");
    throw std::runtime_error("cannot use the terminal type \"" + EscapedName(term ? term : "") +
                             "\"");
  }
  set_term(s.screen);
  // Keys are read here, not by ncurses: it must not look at the input to cut an update short.
  typeahead(-1);
  // A full-screen program needs a terminal that can place its cursor (not "dumb", say).
  if (Capability("cup").empty()) {
    endwin();
    delscreen(s.screen);
    const char* term = std::getenv("TERM");
    throw std::runtime_error("the terminal type \"" + EscapedName(term ? term : "") +
                             "\" cannot place the cursor; a full-screen terminal is needed");
  }
  raw();
  noecho();
  nonl();
  // The terminal sends its keys as its description says (application cursor keys, mostly);
  // the key reader knows both modes anyway.
  keypad(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  // NO_COLOR set to anything but "" asks for no colours (no-color.org).
  const char* noColor = std::getenv("NO_COLOR");
  const Palette palette = SetUpColours(noColor != nullptr && noColor[0] != 0);
  curs_set(1);

  for (int b = 0; b < 256; ++b) {
    const char32_t cp = cp437::ToUnicode(uint8_t(b));
    const bool showable = utf8 && ::wcwidth(wchar_t(cp)) == 1;
    std::string bytes;
    if (showable)
      cp437::AppendUtf8(bytes, cp);
    else
      bytes = std::string(1, cp437::AsciiLookAlike(uint8_t(b)));
    GlyphBytes& g = s.glyphs[size_t(b)];
    g.size = uint8_t(std::min<size_t>(bytes.size(), sizeof g.bytes));
    std::memcpy(g.bytes, bytes.data(), g.size);
  }
  s.writer = MakeFrameWriter(palette, setup.colourless, s.glyphs);

  s.keys = KeyParser(utf8);
  for (KeySpelling& k : TerminfoKeySpellings()) s.keys.AddSpelling(std::move(k));

  // Modes 1000 and 1006 for mouse reports; 1007, alternate scroll, makes the wheel send Up and
  // Down without them, and leaves a drag to select text. A terminal that lacks them ignores them.
  s.modesOn = setup.mouse ? "\x1b[?1000h\x1b[?1006h" : "\x1b[?1007h";
  s.modesOff = setup.mouse ? "\x1b[?1006l\x1b[?1000l" : "\x1b[?1007l";
  s.click = setup.click;
  s.keys.AcceptMouse(setup.mouse);
  s.KeepReset();
  std::array<bool, kRows> all;
  all.fill(true);
  s.KeepText(all);
  g_safe.active = 1;
}

TerminalBackend::~TerminalBackend() {
  Restore();
}

void TerminalBackend::Restore() {
  State& s = *state_;
  if (s.restored) return;
  s.restored = true;
  g_safe.active = 0;
  s.SetModes(false);
  s.Release();
  curs_set(1);
  endwin();
  if (g_safe.haveTermios) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_safe.savedTermios);
  const int i = g_safe.textIndex;
  WriteAll(STDOUT_FILENO, g_safe.text[i], size_t(g_safe.textLen[i]));
  delscreen(s.screen);
  s.screen = nullptr;
}

void TerminalBackend::Present(const CellGrid& cells, int cursorRow, int cursorCol) {
  State& s = *state_;
  if (s.restored) return;
  // The idle loop reprints the same clock many times a second: a picture that did not change
  // costs one comparison.
  std::array<bool, kRows> changed{};
  bool same = true;
  // Rows that moved by one line keep their text: only the row that came in is made afresh.
  if (const int by = ScrollStep(s.last, cells, s.scrollRows); by != 0) {
    const auto first = s.rowText.begin(), end = first + s.scrollRows;
    if (by == 1)
      std::rotate(first, first + 1, end);
    else
      std::rotate(first, end - 1, end);
    for (int r = 0; r < s.scrollRows; ++r)
      if (r != (by == 1 ? s.scrollRows - 1 : 0)) s.last[size_t(r)] = cells[size_t(r)];
  }
  for (int r = 0; r < kRows; ++r)
    if (cells[size_t(r)] != s.last[size_t(r)]) {
      s.last[size_t(r)] = cells[size_t(r)];
      changed[size_t(r)] = true;
      same = false;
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
  s.Draw();
}

void TerminalBackend::GiveBackMouse() {
  State& s = *state_;
  s.modesWanted = false;
  if (!s.restored) s.SetModes(false);
}

void TerminalBackend::SetScrollRegion(int rows) {
  state_->writer.SetScrollRows(rows);
  state_->scrollRows = rows;
}

std::string TerminalBackend::WaitKey(PollWait wait) {
  State& s = *state_;
  if (s.restored) throw TerminalLost("the terminal has been given back");
  double until = MonotonicNow();
  if (wait == PollWait::kShort) until += kShortWait;
  if (wait == PollWait::kClockMoment) until += SecondsToNextClockMoment(Now());
  bool looked = false;  // the terminal's input was looked at in this call
  if (s.flushDue) {
    s.flushDue = false;
    s.Await(0);
    s.keys.DropKeys();
    looked = true;
  }
  for (;;) {
    if (!s.pending.empty()) {
      std::string k = std::move(s.pending.front());
      s.pending.pop_front();
      s.Flush();
      return k;
    }
    s.TakeSignals();
    // Only bytes that may begin a longer sequence wait for the Esc delay.
    const bool escDelayOver = s.keys.Waiting() && MonotonicNow() - s.lastByteAt >= kEscDelay;
    while (std::optional<std::string> k = s.keys.Next(escDelayOver)) {
      if (std::optional<MouseEvent> m = s.keys.TakeMouse()) {
        s.TakeMouseEvent(*m);
        if (!s.pending.empty()) break;
        continue;
      }
      if (k->size() == 1 && (*k)[0] == char(ctrl::kEndOfText)) {
        s.Suspend();  // Ctrl-Z
        continue;
      }
      if (!k->empty()) {
        s.Flush();
        return *k;
      }
    }
    if (!s.pending.empty()) continue;
    const double now = MonotonicNow();
    // Bytes that may begin a longer sequence: the Esc delay runs out before the poll ends.
    if (s.keys.Waiting()) {
      s.Wait(s.lastByteAt + kEscDelay - now);
      looked = true;
      continue;
    }
    if (now >= until && looked) return {};
    s.Wait(until - now);
    looked = true;
  }
}

void TerminalBackend::FlushKeyboard() {
  // Asked for after every row of a redraw: the keys are looked at once, when the program next
  // reads or waits for one, and all that came until then are dropped.
  state_->flushDue = true;
}

void TerminalBackend::Flush() {
  if (!state_->restored) state_->Flush();
}

void TerminalBackend::Repaint() {
  state_->needFull = true;
}

void TerminalBackend::Tone(int, double seconds) {
  State& s = *state_;
  // One tone at a time: this one starts when the last one would have ended.
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &s.toneEnd, nullptr) == EINTR) {
  }
  if (!s.restored) {
    s.Flush();
    beep();
  }
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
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
    beep();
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

void InstallSignalHandlers() {
  // A crash from a stack overflow needs a stack of its own to restore the terminal on.
  static char altStack[64 * 1024];
  stack_t st{};
  st.ss_sp = altStack;
  st.ss_size = sizeof altStack;
  ::sigaltstack(&st, nullptr);

  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  for (int s : kStopSignals) sigaddset(&sa.sa_mask, s);
  sa.sa_flags = SA_RESETHAND | SA_ONSTACK;
  for (int s : kStopSignals) ::sigaction(s, &sa, nullptr);
  static const int restoreSlot = AddSignalCleanup(RestoreOnSignal);  // once, however often called
  (void)restoreSlot;
  ::signal(SIGPIPE, SIG_IGN);

  // A resize, Ctrl-Z sent as a signal and the return from a stop wake the key poll. Installed
  // before ncurses starts, so that it leaves these signals to us.
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    g_safe.wakeRead = fds[0];
    g_safe.wakeWrite = fds[1];
  }
  struct sigaction wake {};
  wake.sa_handler = OnWakeSignal;
  sigemptyset(&wake.sa_mask);
  wake.sa_flags = SA_RESTART;  // file reads and writes go on undisturbed
  ::sigaction(SIGWINCH, &wake, nullptr);
  ::sigaction(SIGCONT, &wake, nullptr);
  struct sigaction before {};
  ::sigaction(SIGTSTP, nullptr, &before);
  if (before.sa_handler == SIG_IGN)
    g_safe.stopIgnored = 1;
  else
    ::sigaction(SIGTSTP, &wake, nullptr);
  // Under a file-size limit a write past it fails with EFBIG, which stops the program with the
  // service's message like any other refusal, instead of killing it with the terminal left raw
  // and a half-written temporary record file behind.
  ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace ravelo
