// The mouse reports a terminal sends once asked for them (modes 1000 and 1006): the SGR form
// ESC [ < button ; column ; row M (m on release), and the older ESC [ M with three bytes for a
// terminal that knows no SGR form. Only the wheel and a press of the left button are used; every
// other report is dropped whole, like an unknown key sequence.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace ravelo {

struct MouseEvent {
  enum class Kind { kWheelUp, kWheelDown, kClick };
  Kind kind;
  int row;  // 1-based terminal cell
  int col;
  bool operator==(const MouseEvent&) const = default;
};

struct MouseParse {
  size_t length = 0;                // 0: not complete yet
  std::optional<MouseEvent> event;  // none: a report ravelo does not use, or a broken one
  bool tailToCome = false;          // cut off: the rest of it, when it comes, is dropped too
};

// b starts with ESC [ < or ESC [ M. force: no more bytes are coming now (the Esc delay ran out),
// so what is there is taken as it is.
MouseParse ParseMouseReport(std::string_view b, bool force);

// b starts a mouse report.
bool IsMouseReportStart(std::string_view b);

}  // namespace ravelo
