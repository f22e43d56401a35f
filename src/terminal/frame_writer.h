// The bytes that bring a terminal from the picture it shows to the next one, in one piece: only
// the cells that changed, a one-line move of the view as the terminal's own scrolling, colours
// sent only where they change. The terminal's strings come from its description; no curses here,
// so that what goes out can be tested on its own.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/grapheme_pool.h"
#include "console/screen.h"
#include "terminal/screen_fit.h"

namespace ravelo {

// The strings of one terminal; rows and columns count from 0.
struct TerminalStrings {
  std::function<std::string(int row, int col)> cup;  // required
  std::function<std::string(int n)> cuf;             // n columns right; may be empty
  std::function<std::string(int col)> hpa;           // to a column of the same row; may be empty
  std::string cub1;                                  // one column left; may be empty
  std::string cuu1;                                  // one line up, not past the top; may be empty
  // One line down in the same column, scrolling only at the region's last row; may be empty.
  std::string cud1;
  std::function<std::string(int n)> cuu;  // n lines up, not past the top; may be empty
  std::string home;                       // the top left cell; may be empty
  std::function<std::string(int top, int bottom)> csr;  // the scroll region; may be empty
  std::string ind = "\n";                               // scrolls up at the region's last row
  // Scrolls down at the region's first row, else one line up (the cheaper up on most
  // terminals); may be empty.
  std::string ri;
  std::string el;    // blanks to the end of the line in the colours in force (with bce)
  bool bce = false;  // blanking takes the background colour in force
  // Writing the window's bottom-right cell leaves the cursor there (no scroll).
  bool lastCellSafe = true;
  // A line feed keeps the column (no carriage return added by the terminal driver).
  bool lineFeedKeepsColumn = true;
};

// A way the cells look: the strings that set it from any state (attributes off first), and its
// colours alone, so that a change of colour alone costs only that.
struct StyleStrings {
  std::string full;
  std::string fg, bg, colours;  // foreground, background, both; "" without colours
  unsigned attrs = 0;           // style:: flags; a style without any may be blanked with el
  bool plain = true;            // no colours either: the terminal's own
};

// How one attribute byte looks on one screen row: its style, and whether only its background
// shows (the character is then a blank).
struct CellLook {
  uint16_t style = 0;
  bool blank = false;
};
// By row of the screen of 25: the last row has looks of its own, and every other row those of
// the rows above it, so that a screen of more rows (--fill) uses row 24's for all but its last.
using LookTable = std::array<std::array<CellLook, 256>, kRows>;

// One character's bytes on the terminal.
struct GlyphBytes {
  char bytes[4] = {' '};
  uint8_t size = 1;
};

// What the caller of Frame knows of the picture against the last one it gave: the rows 1 to the
// scroll rows moved by step lines (1 up, -1 down, 0 none), and those not moved are the same
// unless changed says otherwise.
struct FrameHint {
  int step = 0;
  const std::vector<bool>* changed = nullptr;
};

class FrameWriter {
 public:
  FrameWriter() = default;
  // styles[0] is the terminal's own colours without attributes.
  FrameWriter(TerminalStrings strings, std::vector<StyleStrings> styles,
              std::unique_ptr<const LookTable> looks, const std::array<GlyphBytes, 256>& glyphs);

  // The terminal has just been cleared to its own colours, with the screen placed at p in a
  // window of termRows x termCols; its cursor, colours and scroll region are unknown.
  void Cleared(int termRows, int termCols, Placement p);
  // Where the cells that hold text as written find it; without a pool they show as '?'.
  void UseGraphemes(const GraphemePool* pool) { pool_ = pool; }
  // Rows 1 to rows of the screen may move by one line with the terminal's scrolling.
  void SetScrollRows(int rows) { scrollRows_ = rows; }
  // Appends to out what shows next with the cursor at the window's cursorRow, cursorCol. Frames
  // may pile up in out before it is sent: a frame that follows one in the same out takes back
  // that one's closing cursor move.
  // With a hint, rows are not compared again where it tells what changed.
  void Frame(const CellGrid& next, int cursorRow, int cursorCol, std::string& out,
             const FrameHint* hint = nullptr);
  // Frame when no cell changed since the last frame: only the cursor moves.
  void Cursor(int cursorRow, int cursorCol, std::string& out);
  // What Frame appended has gone to the terminal.
  void Sent() { unsentMove_ = false; }
  // Leaves the terminal's own colours in force and the scroll region the whole window of
  // termRows.
  void Release(int termRows, std::string& out);

 private:
  // Two cells that look the same on a row: most are simply equal, which is tested here.
  bool Same(int row, Cell a, Cell b) const { return a == b || LookAlike(row, a, b); }
  bool LookAlike(int row, Cell a, Cell b) const;
  // The looks of row r (0-based) of the screen shown.
  const std::array<CellLook, 256>& Looks(int r) const {
    return (*looks_)[size_t(r == lastRow_ ? kRows - 1 : std::min(r, kRows - 2))];
  }
  // A cell that shows as a blank of its style.
  bool Blank(Cell c) const;
  // The bytes a cell sends, and the columns they take.
  std::string_view BytesOf(const CellLook& look, Cell c) const;
  void Scroll(int by, const CellGrid& next, std::string& out);
  void WriteThrough(int r, int c, int style, const CellGrid& next, std::string& out);
  // Where row r's writing ends, its blank tail left to one blank-to-end.
  int RowEnd(int r, const CellGrid& next) const;
  // Writes row r; follow is the style of what this frame writes next, -1 when nothing.
  void WriteRow(int r, const CellGrid& next, int follow, std::string& out);
  // The cells of [from, to) that differ from what is shown, and with writeFirst the first one
  // in any case.
  void WriteSpan(int r, int from, int to, const CellGrid& next, std::string& out,
                 bool writeFirst = false);
  void WriteTail(int r, int end, const CellGrid& next, std::string& out);
  // The columns [from, to) of a short run at the row's first change, in another style than the
  // style in force, that the cells after it continue; false when there is none.
  bool LeadRun(int r, int end, const CellGrid& next, int& from, int& to) const;
  // The style of row r's first cell that differs from what is shown, -1 when none does.
  int FirstChangeStyle(int r, const CellGrid& next) const;
  // The bytes that change the style in force from one to another.
  size_t StyleCost(int from, int to) const;
  // The cursor to row, col, after the scroll that waits for it.
  void MoveTo(int row, int col, std::string& out);
  void Go(int row, int col, std::string& out);
  // The scroll that waits, sent from row, col when that is on the incoming row.
  void SendScroll(int row, int col, std::string& out);
  // Appends to s the shortest way from column from to col on one row; false when none.
  bool Along(int from, int col, std::string& s) const;
  void SetStyle(int style, std::string& out);
  void Put(int row, int col, Cell cell, std::string& out);
  void TakeBackMove(std::string& out);
  void PlaceCursor(int cursorRow, int cursorCol, std::string& out);

  TerminalStrings t_;
  std::vector<StyleStrings> styles_;
  std::unique_ptr<const LookTable> looks_;
  std::array<GlyphBytes, 256> glyphs_{};
  const GraphemePool* pool_ = nullptr;
  const CellGrid* next_ = nullptr;  // the picture being written, for a cell's right neighbour

  CellGrid shown_{};
  int lastRow_ = kRows - 1;             // shown_'s last row, asked for every cell
  std::array<bool, kMaxRows> stale_{};  // what the terminal shows on the row is not known
  int termRows_ = kRows, termCols_ = kCols;
  Placement place_{};
  int scrollRows_ = 0;
  bool regionSet_ = false;
  int pendingScroll_ = 0;          // a scroll (1 up, -1 down) that goes out at the next move
  size_t shortestCup_ = 0;         // the absolute move to the top left, the shortest of them
  int curRow_ = -1, curCol_ = -1;  // -1: not known
  int style_ = -1;                 // -1: not known
  // The candidates of a move and of a row's two orders, kept to spare their allocations.
  std::string best_, trial_, inOrder_, labelLast_, scrollKept_, scrollFirst_;
  // Where the last frame's closing cursor move lies in its out, and where the cursor was before.
  bool unsentMove_ = false;
  size_t moveStart_ = 0, moveEnd_ = 0;
  int moveFromRow_ = -1, moveFromCol_ = -1;
};

}  // namespace ravelo
