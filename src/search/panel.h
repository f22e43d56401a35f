// The boxed dialog window that saves the cells it covers and writes them back.
#pragma once

#include <cstdint>
#include <vector>

#include "console/console.h"

namespace ravelo {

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
}  // namespace panels

struct PopupPanel {
  PanelGeometry geometry{};
  // Saved area, (D + 2) rows x (W + 3) columns, row-major from the top-left corner.
  std::vector<int16_t> chars, foregrounds, backgrounds;
};

// Saves the area, draws face and shadows, leaves the face colours 15 on 7 in force.
void OpenPanel(Console& con, PopupPanel& panel, const PanelGeometry& geometry);
// Writes every saved cell back; may run more than once for one opening.
void ClosePanel(Console& con, const PopupPanel& panel);

}  // namespace ravelo
