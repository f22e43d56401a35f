// The view's rows as last drawn, so that a move of one line draws only the row that comes in:
// the others are put back as they were, cell for cell.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "browser/render.h"
#include "console/screen.h"

namespace ravelo {

class Console;

class DrawnRows {
 public:
  // Starts a redraw of rows rows with these highlights; rows drawn with others are forgotten.
  void Begin(const Highlights& h, int rows);
  // Whether the cursor stands where view row i (0-based) starts: row 1 at its first column, else
  // past the text of the row above, which the next print wraps from.
  static bool AtRowStart(const Console& con, int i);
  // Puts view row i (0-based) back when it was drawn before for record r with these bytes;
  // false when it must be drawn.
  bool Put(Console& con, int i, int64_t r, std::string_view record);
  // Keeps view row i as just drawn for record r, started tells that the cursor stood at the
  // row's start before it was drawn (AtRowStart). Rows with text as written, or with bytes the
  // screen acts on (a tab, a line feed, a bell), are never kept: they reach past their cells.
  void Keep(const Console& con, int i, bool started, int64_t r, std::string_view record);
  // The rows kept since Begin become the rows drawn.
  void End();

 private:
  struct Row {
    int64_t record = 0;
    std::array<char, kCols> bytes{};
    CellGrid::Row cells{};
  };
  // The highlights as values: the views they were given as do not outlive the redraw.
  struct Marks {
    std::string searchText, searchTyped;
    bool searchAsWritten = false, viewAsWritten = false;
    std::vector<std::string> terms;  // the OR terms, then an empty one, then the AND terms
  };
  static bool Same(const Marks& m, const Highlights& h);
  static Marks MarksOf(const Highlights& h);
  // A row of the view for the next draw: one left over, else a new one.
  std::unique_ptr<Row> Spare();

  Marks marks_;
  // Held by pointer, so that a row moves up or down the view without copying its cells.
  std::vector<std::unique_ptr<Row>> drawn_, next_, spare_;
};

}  // namespace ravelo
