/*
 * Draws a popup panel as a filled face with a shadow and keeps what it covers. Opening copies the
 * cells under face and shadow into the caller's panel and then draws; closing replays that copy
 * cell by cell. Both index the copy row by row from the same geometry, so the one stored at
 * opening has to stay as it was until the last closing.
 */
#include "ui/panel.h"

#include <string>

#include "console/console.h"

namespace ravelo {

namespace {

constexpr std::string_view kRightHalf = "\xFF";

// Keeps the character of the cell, takes the colours in force.
void Repaint(Console& con, int row, int col) {
  // Written text and the right half of a wide character only change colour, since printing a
  // single byte would replace them.
  if (!con.ReadCellText(row, col).empty() || con.CellIsWideTail(row, col)) {
    con.Recolor(row, col);
    return;
  }
  const int ch = con.ReadCellChar(row, col);
  con.MoveCursor(row, col);
  con.PrintText(std::string(1, char(ch)));
}

void SetFaceColors(Console& con, const PanelFace& face) {
  con.SetColors(face.fg, face.bg);
}

}  // namespace

void DrawPanel(Console& con, const PanelGeometry& g, const PanelFace& face) {
  const std::string row(size_t(g.width + 1), face.fill);
  for (int r = 0; r <= g.depth; ++r) {
    SetFaceColors(con, face);
    con.MoveCursor(g.top + r, g.left);
    con.PrintText(row);
    if (r > 0) {
      con.SetColors(kShadowColors.fg, kShadowColors.bg);
      for (int c = g.left + g.width + 1; c <= g.left + g.width + 2; ++c) Repaint(con, g.top + r, c);
    }
  }
  // Relies on the shadow colours left in force by the loop's last row, so the depth has to be at
  // least 1.
  for (int c = g.left + 2; c <= g.left + g.width + 2; ++c) Repaint(con, g.top + g.depth + 1, c);
  SetFaceColors(con, face);
}

void OpenPanel(Console& con, PopupPanel& panel, const PanelGeometry& g) {
  panel.geometry = g;
  // The face is W + 1 by D + 1 cells, the shadow adds two columns and a row: kSingleSearch saves
  // 57 x 4 cells.
  const int cols = g.width + 3, rows = g.depth + 2;
  panel.chars.assign(size_t(cols * rows), 0);
  panel.foregrounds.assign(size_t(cols * rows), 0);
  panel.backgrounds.assign(size_t(cols * rows), 0);
  panel.texts.assign(size_t(cols * rows), {});
  panel.wide.assign(size_t(cols * rows), 0);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const size_t i = size_t(r * cols + c);
      panel.chars[i] = int16_t(con.ReadCellChar(g.top + r, g.left + c));
      if (con.CellIsWideTail(g.top + r, g.left + c))
        panel.texts[i].assign(1, kRightHalf[0]);
      else
        panel.texts[i] = con.ReadCellText(g.top + r, g.left + c);
      panel.wide[i] = g.left + c < kCols && con.CellIsWideTail(g.top + r, g.left + c + 1);
      const int a = con.ReadCellAttribute(g.top + r, g.left + c);
      // From 128 up the cell blinks, which is kept as 16 added to the foreground: 0x9F gives
      // foreground 31 on background 1.
      if (a < 128) {
        panel.foregrounds[i] = int16_t(a % 16);
        panel.backgrounds[i] = int16_t(a / 16);
      } else {
        panel.foregrounds[i] = int16_t((a - 128) % 16 + 16);
        panel.backgrounds[i] = int16_t((a - 128) / 16);
      }
    }
  }
  DrawPanel(con, g);
}

void ClosePanel(Console& con, const PopupPanel& panel) {
  const PanelGeometry& g = panel.geometry;
  const int cols = g.width + 3, rows = g.depth + 2;
  // A default panel has zero geometry, so 6 cells are expected where none are stored.
  if (panel.chars.size() != size_t(cols * rows)) return;  // never opened
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const size_t i = size_t(r * cols + c);
      con.MoveCursor(g.top + r, g.left + c);
      con.SetColors(panel.foregrounds[i], panel.backgrounds[i]);
      const std::string& text = panel.texts[i];
      if (text == kRightHalf) {
        // Brought back by its left half; alone (that half lay outside) it is a blank.
        if (c == 0) con.PrintText(" ");
        continue;
      }
      if (!text.empty()) {
        con.PutWritten(text, panel.wide[i] ? 2 : 1);
        continue;
      }
      con.PrintText(std::string(1, char(panel.chars[i])));
    }
  }
}

}  // namespace ravelo
