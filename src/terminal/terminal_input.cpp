#include "terminal/terminal_input.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <optional>
#include <string_view>

#include "charset/control_codes.h"
#include "console/backend.h"
#include "console/keys.h"

namespace ravelo {

double MonotonicNow() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

TerminalInput::TerminalInput(int inFd, int wakeFd, Wakes (*takeWakes)(), bool utf8, bool mouse)
    : inFd_(inFd), wakeFd_(wakeFd), takeWakes_(takeWakes), keys_(utf8) {
  keys_.AcceptMouse(mouse);
}

std::string TerminalInput::WaitKey(double seconds, InputScreen& screen) {
  const double until = MonotonicNow() + seconds;
  bool looked = false;  // the terminal's input was looked at in this call
  if (flushDue_) {
    flushDue_ = false;
    TakeTyped();
    // The keys typed meanwhile (during a redraw, a long search) are dropped, but Ctrl-Z is no key
    // to drop: it stops the program now, as a kill -TSTP would.
    bool stop = false;
    while (std::optional<std::string> k = keys_.Next(false))
      stop = stop || (k->size() == 1 && (*k)[0] == char(ctrl::kEndOfText));
    keys_.TakeMouse();
    keys_.DropKeys();
    if (stop) screen.Suspend();
    looked = true;
  }
  for (;;) {
    if (!pending_.empty()) {
      // The rest of a wheel notch or a click: what its lines draw goes out with the next sleep,
      // in one write, each frame's closing cursor move taken back by the next.
      std::string k = std::move(pending_.front());
      pending_.pop_front();
      return k;
    }
    TakeSignals(screen);
    // Only bytes that may begin a longer sequence wait for the Esc delay.
    const bool escDelayOver = keys_.Waiting() && MonotonicNow() - lastByteAt_ >= kEscDelay;
    while (std::optional<std::string> k = keys_.Next(escDelayOver)) {
      if (std::optional<MouseEvent> m = keys_.TakeMouse()) {
        TakeMouseEvent(*m, screen);
        if (!pending_.empty()) break;
        continue;
      }
      if (k->size() == 1 && (*k)[0] == char(ctrl::kEndOfText)) {
        screen.Suspend();  // Ctrl-Z
        continue;
      }
      if (!k->empty()) {
        screen.Send();
        return *k;
      }
    }
    if (!pending_.empty()) continue;
    const double now = MonotonicNow();
    // Bytes that may begin a longer sequence: the Esc delay runs out before the poll ends.
    if (keys_.Waiting()) {
      Wait(lastByteAt_ + kEscDelay - now, screen);
      looked = true;
      continue;
    }
    if (now >= until && looked) return {};
    Wait(until - now, screen);
    looked = true;
  }
}

void TerminalInput::TakeSignals(InputScreen& screen) {
  if (takeWakes_ == nullptr) return;
  const Wakes w = takeWakes_();
  // A stop draws everything again when the program goes on.
  if (w.stopAsked)
    screen.Suspend();
  else if (w.resized || w.continued)
    screen.Redraw();
}

// A wheel notch moves three lines; a click acts as the key whose label it hits. Only events on
// the screen count, not on the margin of a larger window.
void TerminalInput::TakeMouseEvent(const MouseEvent& m, InputScreen& screen) {
  int row = m.row, col = m.col;
  if (!screen.ToScreen(row, col)) return;
  if (m.kind == MouseEvent::Kind::kClick) {
    if (std::string k = screen.ClickKey(row, col); !k.empty()) pending_.push_back(std::move(k));
    return;
  }
  const std::string& k = m.kind == MouseEvent::Kind::kWheelUp ? key::kUp : key::kDown;
  for (int i = 0; i < kWheelLines; ++i) pending_.push_back(k);
}

void TerminalInput::Wait(double seconds, InputScreen& screen) {
  if (seconds > 0) screen.Send();
  Await(seconds);
}

void TerminalInput::TakeTyped() {
  // Asked after every redraw: how much the terminal holds is one question of one descriptor,
  // cheaper than a poll of both. Where it cannot be asked, the poll finds out.
  int queued = 0;
  if (::ioctl(inFd_, FIONREAD, &queued) != 0 || queued > 0) Await(0);
}

// Its end, a hang-up or a read error is the terminal going away.
void TerminalInput::Await(double seconds) {
  pollfd p[2] = {{inFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
  const int ms = seconds <= 0 ? 0 : int(seconds * 1000.0) + 1;
  const int r = ::poll(p, wakeFd_ >= 0 ? 2 : 1, ms);
  if (r < 0) {
    if (errno == EINTR) return;  // the caller looks again
    throw TerminalLost("the terminal has gone");
  }
  if (r == 0 || p[0].revents == 0) return;
  if (!(p[0].revents & POLLIN)) throw TerminalLost("the terminal has gone");
  char buf[4096];
  ssize_t n;
  do {
    n = ::read(inFd_, buf, sizeof buf);
  } while (n < 0 && errno == EINTR);
  if (n == 0) throw TerminalLost("end of input on the terminal");
  if (n < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK) return;
    throw TerminalLost("the terminal has gone");
  }
  keys_.Feed(std::string_view(buf, size_t(n)));
  lastByteAt_ = MonotonicNow();
}

}  // namespace ravelo
