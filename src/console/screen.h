// The 80 x 25 cell picture that the program draws on: the authoritative "video memory". With
// --fill it has as many rows as the window.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace ravelo {

constexpr int kRows = 25;
constexpr int kCols = 80;
// Rows 1..kWindowRows scroll; row 25 lies outside the text window (on a screen of more rows, the
// last row does).
constexpr int kWindowRows = 24;

// A cell's text beyond its code page 437 byte: none (the byte is the character), a character as
// written kept in the screen's grapheme pool, or the right half of a character two cells wide.
inline constexpr uint16_t kByteOnly = 0;
inline constexpr uint16_t kWideTail = 0xFFFF;

struct Cell {
  uint8_t ch = 32;
  uint8_t attr = 7;  // bit 7 blink, bits 6-4 background, bits 3-0 foreground
  uint16_t text = kByteOnly;
  bool operator==(const Cell&) const = default;
};
static_assert(std::has_unique_object_representations_v<Cell>, "cells compare as their bytes");

// The most rows a screen that takes the whole window (--fill) grows to; a taller window shows it
// centred.
constexpr int kMaxRows = 500;

// The cells of a screen of 25 rows, or of as many as the window has when the screen takes all of
// it: cells[row - 1][col - 1].
class CellGrid {
 public:
  // Rows are compared whole after every key (what changed, whether the view scrolled): as the
  // bytes they are, which a cell without padding allows.
  struct Row : std::array<Cell, kCols> {
    bool operator==(const Row& o) const { return std::memcmp(data(), o.data(), sizeof(Row)) == 0; }
  };
  CellGrid() : rows_(kRows) {}
  explicit CellGrid(int rows) : rows_(size_t(rows)) {}

  Row& operator[](size_t r) { return rows_[r]; }
  const Row& operator[](size_t r) const { return rows_[r]; }
  int Rows() const { return int(rows_.size()); }
  // Rows kept keep their cells; new ones are blank in white on black.
  void Resize(int rows) { rows_.resize(size_t(rows)); }
  auto begin() { return rows_.begin(); }
  auto end() { return rows_.end(); }
  auto begin() const { return rows_.begin(); }
  auto end() const { return rows_.end(); }
  bool operator==(const CellGrid&) const = default;

 private:
  std::vector<Row> rows_;
};

// Attribute byte for a foreground 0..31 (16..31 blinking) and a background 0..15.
constexpr uint8_t MakeAttribute(int fg, int bg) {
  return static_cast<uint8_t>((fg >= 16 ? 0x80 : 0) | ((bg & 7) << 4) | (fg & 15));
}

}  // namespace ravelo
