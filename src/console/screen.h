// The 80 x 25 cell picture that the program draws on: the authoritative "video memory".
#pragma once

#include <array>
#include <cstdint>

namespace ravelo {

constexpr int kRows = 25;
constexpr int kCols = 80;
// Rows 1..kWindowRows scroll; row 25 lies outside the text window.
constexpr int kWindowRows = 24;

struct Cell {
  uint8_t ch = 32;
  uint8_t attr = 7;  // bit 7 blink, bits 6-4 background, bits 3-0 foreground
  bool operator==(const Cell&) const = default;
};

// cells[row - 1][col - 1]
using CellGrid = std::array<std::array<Cell, kCols>, kRows>;

// Attribute byte for a foreground 0..31 (16..31 blinking) and a background 0..15.
constexpr uint8_t MakeAttribute(int fg, int bg) {
  return static_cast<uint8_t>((fg >= 16 ? 0x80 : 0) | ((bg & 7) << 4) | (fg & 15));
}

}  // namespace ravelo
