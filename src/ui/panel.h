// The popup panel of every dialog: a face with a shadow, saving the cells it covers so that
// closing it writes them back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/palette.h"

namespace ravelo {

class Console;

struct PanelGeometry {
  int left;   // L: first column of the face
  int width;  // W: the face covers columns L to L + W
  int top;    // T: first row of the face
  int depth;  // D: the face covers rows T to T + D
};

namespace panels {
inline constexpr PanelGeometry kSingleSearch{20, 54, 3, 2};
inline constexpr PanelGeometry kMultiSearch{10, 54, 3, 3};
inline constexpr PanelGeometry kAppendNotice{10, 54, 10, 2};
inline constexpr PanelGeometry kHelpWindow{10, 54, 3, 10};  // its last face row is the key line
}  // namespace panels

// Row k of the face, counted from 0 at its top: the dialogs place their lines by it.
constexpr int FaceRow(const PanelGeometry& g, int k) {
  return g.top + k;
}

// How the face is filled: blanks in the face colours, unless a dialog asks for another look.
struct PanelFace {
  char fill = ' ';
  int fg = kPanelFaceColors.fg;
  std::optional<int> bg = kPanelFaceColors.bg;  // none: each row keeps the background in force
};

struct PopupPanel {
  PanelGeometry geometry{};
  // Saved area, (D + 2) rows x (W + 3) columns, row-major from the top-left corner.
  std::vector<int16_t> chars, foregrounds, backgrounds;
  // The cells' text as written, where they show one (empty elsewhere; "\xFF" for the right half
  // of a wide character, which its left half brings back).
  std::vector<std::string> texts;
  std::vector<uint8_t> wide;  // the cell is the left half of a wide character
};

// Draws face and shadows without saving anything; leaves the face colours in force.
void DrawPanel(Console& con, const PanelGeometry& geometry, const PanelFace& face = {});

// Saves the area, then draws the panel with a plain face.
void OpenPanel(Console& con, PopupPanel& panel, const PanelGeometry& geometry);
// Writes every saved cell back; may run more than once for one opening.
void ClosePanel(Console& con, const PopupPanel& panel);

}  // namespace ravelo
