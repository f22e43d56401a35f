#include "terminal/mouse_report.h"

#include <cstdint>

namespace ravelo {

namespace {

constexpr char kEscByte = 27;
// Button numbers carry Shift 4, Alt 8 and Ctrl 16, and 32 for a move with a button held.
constexpr int kModifierBits = 4 | 8 | 16;
constexpr int kWheelUp = 64, kWheelDown = 65, kLeftButton = 0;
// Coordinates of any real window fit in this; longer digit runs are garbage.
constexpr int kMaxCoordinate = 100000;

std::optional<MouseEvent> EventOf(int button, int col, int row, bool press) {
  if (col < 1 || row < 1) return std::nullopt;
  const int plain = button & ~kModifierBits;
  if (press && plain == kWheelUp) return MouseEvent{MouseEvent::Kind::kWheelUp, row, col};
  if (press && plain == kWheelDown) return MouseEvent{MouseEvent::Kind::kWheelDown, row, col};
  // A click is a plain press of the left button; with Shift the terminal keeps it for itself.
  if (press && button == kLeftButton) return MouseEvent{MouseEvent::Kind::kClick, row, col};
  // Moves, releases and the other buttons are no events of ours.
  return std::nullopt;
}

// ESC [ < b ; x ; y M|m
MouseParse ParseSgr(std::string_view b, bool force) {
  int numbers[3] = {0, 0, 0};
  int count = 0;
  bool digits = false, broken = false;
  for (size_t i = 3; i < b.size(); ++i) {
    const unsigned char c = uint8_t(b[i]);
    if (c >= '0' && c <= '9') {
      // Past the largest coordinate the report is broken: stop adding digits before they overflow.
      if (count < 3 && numbers[count] <= kMaxCoordinate) {
        numbers[count] = numbers[count] * 10 + (c - '0');
        if (numbers[count] > kMaxCoordinate) broken = true;
      }
      digits = true;
    } else if (c == ';') {
      if (!digits || ++count > 2) broken = true;
      digits = false;
    } else if (c >= 0x20 && c <= 0x3f) {
      broken = true;  // still one sequence, up to its final byte
    } else if (c >= 0x40 && c <= 0x7e) {
      const bool whole = !broken && digits && count == 2 && (c == 'M' || c == 'm');
      if (!whole) return {i + 1, std::nullopt, false};
      return {i + 1, EventOf(numbers[0], numbers[1], numbers[2], c == 'M'), false};
    } else {
      // A control byte cannot be part of it: the report is dropped up to here.
      return {i, std::nullopt, false};
    }
  }
  if (!force) return {};
  return {b.size(), std::nullopt, true};
}

// ESC [ M b x y, each byte the number plus 32.
MouseParse ParseX10(std::string_view b, bool force) {
  if (b.size() < 6) return force ? MouseParse{b.size(), std::nullopt, false} : MouseParse{};
  const int button = int(uint8_t(b[3])) - 32;
  const int col = int(uint8_t(b[4])) - 32;
  const int row = int(uint8_t(b[5])) - 32;
  // The old form says "released" without saying which button: button 3.
  if (button < 0 || (button & 3) == 3) return {6, std::nullopt, false};
  return {6, EventOf(button, col, row, true), false};
}

}  // namespace

bool IsMouseReportStart(std::string_view b) {
  return b.size() >= 3 && b[0] == kEscByte && b[1] == '[' && (b[2] == '<' || b[2] == 'M');
}

MouseParse ParseMouseReport(std::string_view b, bool force) {
  if (!IsMouseReportStart(b)) return {};
  return b[2] == '<' ? ParseSgr(b, force) : ParseX10(b, force);
}

}  // namespace ravelo
