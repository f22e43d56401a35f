#include "terminal/frame_writer.h"

#include <utility>

namespace ravelo {

namespace {

bool BlankGlyph(const GlyphBytes& g) {
  return g.size == 1 && g.bytes[0] == ' ';
}

}  // namespace

FrameWriter::FrameWriter(TerminalStrings strings, std::vector<StyleStrings> styles,
                         std::unique_ptr<const LookTable> looks,
                         const std::array<GlyphBytes, 256>& glyphs)
    : t_(std::move(strings)),
      styles_(std::move(styles)),
      looks_(std::move(looks)),
      glyphs_(glyphs) {
  stale_.fill(true);
  if (t_.cup) shortestCup_ = t_.cup(0, 0).size();
}

void FrameWriter::Cleared(int termRows, int termCols, Placement p) {
  termRows_ = termRows;
  termCols_ = termCols;
  place_ = p;
  stale_.fill(true);
  regionSet_ = false;
  pendingScroll_ = 0;
  curRow_ = curCol_ = -1;
  style_ = -1;
  unsentMove_ = false;
}

bool FrameWriter::Blank(Cell c) const {
  return c.text == kByteOnly && BlankGlyph(glyphs_[c.ch]);
}

std::string_view FrameWriter::BytesOf(const CellLook& look, Cell c) const {
  if (c.text == kWideTail) return {};  // its character went out with the left half
  if (c.text != kByteOnly && !look.blank) {
    const std::string_view text = pool_ ? pool_->Bytes(c.text) : std::string_view();
    return text.empty() ? std::string_view("?") : text;
  }
  const GlyphBytes& g = look.blank ? glyphs_[' '] : glyphs_[c.ch];
  return std::string_view(g.bytes, g.size);
}

// Two cells that differ and still look the same on a row: blanks of the same style.
bool FrameWriter::LookAlike(int row, Cell a, Cell b) const {
  const auto& looks = Looks(row);
  const CellLook& la = looks[a.attr];
  const CellLook& lb = looks[b.attr];
  if (la.style != lb.style) return false;
  if (a.text == kWideTail || b.text == kWideTail) return false;
  const bool blankA = la.blank || Blank(a);
  const bool blankB = lb.blank || Blank(b);
  return blankA && blankB;
}

namespace {

// The string that changes the style in force from one to the other (from may be -1: not known).
const std::string& StyleChange(const std::vector<StyleStrings>& styles, int from, int style) {
  const StyleStrings& to = styles[size_t(style)];
  if (from >= 0 && styles[size_t(from)].attrs == to.attrs && !to.plain &&
      !styles[size_t(from)].plain) {
    const StyleStrings& was = styles[size_t(from)];
    const bool fg = was.fg != to.fg, bg = was.bg != to.bg;
    return fg && bg ? to.colours : fg ? to.fg : to.bg;
  }
  return to.full;
}

}  // namespace

void FrameWriter::SetStyle(int style, std::string& out) {
  if (style == style_) return;
  out += StyleChange(styles_, style_, style);
  style_ = style;
}

size_t FrameWriter::StyleCost(int from, int to) const {
  return from == to ? 0 : StyleChange(styles_, from, to).size();
}

bool FrameWriter::Along(int from, int col, std::string& s) const {
  if (col == from) return true;
  if (col == 0) {
    s += '\r';
    return true;
  }
  // The candidates, shortest kept: a move right, steps left, the absolute column, and a carriage
  // return with a move right.
  const size_t at = s.size();
  size_t best = std::string::npos;
  auto keep = [&](const std::string& way) {
    if (way.size() < best) {
      s.resize(at);
      s += way;
      best = way.size();
    }
  };
  if (col > from && t_.cuf) keep(t_.cuf(col - from));
  if (col < from && !t_.cub1.empty() && size_t(from - col) * t_.cub1.size() < best &&
      from - col <= 8) {
    s.resize(at);
    for (int i = col; i < from; ++i) s += t_.cub1;
    best = s.size() - at;
  }
  if (t_.hpa) keep(t_.hpa(col));
  if (t_.cuf && best > 1) {
    const std::string& right = t_.cuf(col);
    if (1 + right.size() < best) {
      s.resize(at);
      s += '\r';
      s += right;
      best = 1 + right.size();
    }
  }
  return best != std::string::npos;
}

void FrameWriter::MoveTo(int row, int col, std::string& out) {
  if (pendingScroll_ != 0) SendScroll(row, col, out);
  Go(row, col, out);
}

void FrameWriter::SendScroll(int row, int col, std::string& out) {
  const int at = pendingScroll_ == 1 ? place_.top + scrollRows_ - 1 : place_.top;
  const std::string& scroll = pendingScroll_ == 1 ? t_.ind : t_.ri;
  pendingScroll_ = 0;
  if (row == at) {
    Go(at, col, out);
    out += scroll;
    return;
  }
  // Bound anywhere but the incoming row: the scroll from the cursor's column or the screen's
  // first, whichever makes the shorter way on to row, col (-1: only the scroll).
  const int row0 = curRow_, col0 = curCol_;
  const bool inScreen = curCol_ >= place_.left && curCol_ < place_.left + kCols;
  std::string& kept = scrollKept_;
  kept.clear();
  Go(at, inScreen ? curCol_ : place_.left, kept);
  kept += scroll;
  if (row >= 0) Go(row, col, kept);
  if (inScreen && col0 != place_.left) {
    const int row1 = curRow_, col1 = curCol_;
    curRow_ = row0, curCol_ = col0;
    std::string& first = scrollFirst_;
    first.clear();
    Go(at, place_.left, first);
    first += scroll;
    if (row >= 0) Go(row, col, first);
    if (first.size() < kept.size()) {
      out += first;
      return;
    }
    curRow_ = row1, curCol_ = col1;
  }
  out += kept;
}

void FrameWriter::Go(int row, int col, std::string& out) {
  if (row == curRow_ && col == curCol_) return;
  // The moves from where the cursor stands, then the absolute move, made only when it can be
  // shorter than the best of them.
  std::string& best = best_;
  std::string& trial = trial_;
  bool found = false;
  auto offer = [&] {
    if (!found || trial.size() < best.size()) best.swap(trial);
    found = true;
  };
  // A line up and then along the row; false when no way along is known.
  auto verticalThenAlong = [&](const std::string& vertical, int fromCol) {
    trial.assign(vertical);
    if (Along(fromCol, col, trial)) offer();
  };
  const bool known = curRow_ >= 0 && curCol_ >= 0;
  if (row == 0 && col == 0 && !t_.home.empty()) {
    trial.assign(t_.home);
    offer();
  }
  if (known && row == curRow_) verticalThenAlong({}, curCol_);
  // Lines up: a move up stops at the region's top, and a reverse index there scrolls, so none
  // starts from its top row to leave it upwards.
  const int regionTop = regionSet_ ? place_.top : 0;
  const bool crossesTop = regionSet_ && curRow_ >= place_.top && row < place_.top;
  if (known && row == curRow_ - 1 && !crossesTop) {
    if (!t_.cuu1.empty()) verticalThenAlong(t_.cuu1, curCol_);
    if (!t_.ri.empty() && curRow_ != regionTop) verticalThenAlong(t_.ri, curCol_);
  }
  if (known && row < curRow_ - 1 && t_.cuu && !crossesTop)
    verticalThenAlong(t_.cuu(curRow_ - row), curCol_);
  // The next line, unless the line feed would scroll the region.
  const bool regionBottom = regionSet_ && curRow_ == place_.top + scrollRows_ - 1;
  if (known && row == curRow_ + 1 && row < termRows_ && !regionBottom) {
    if (!t_.cud1.empty())
      verticalThenAlong(t_.cud1, curCol_);
    else if (col == 0 || t_.cuf)
      verticalThenAlong("\r\n", 0);
  }
  if (!found || best.size() > shortestCup_) {
    trial.assign(t_.cup(row, col));
    offer();
  }
  out += best;
  curRow_ = row;
  curCol_ = col;
}

void FrameWriter::Put(int row, int col, Cell cell, std::string& out) {
  const int r = place_.top + row, c = place_.left + col;
  // A terminal that scrolls when its last cell is written never gets that cell.
  if (!t_.lastCellSafe && r == termRows_ - 1 && c == termCols_ - 1) return;
  const CellLook& look = Looks(row)[cell.attr];
  // The right half of a wide character is written with its left half, never on its own.
  if (cell.text == kWideTail && !look.blank) return;
  // A wide character's left half (its right half is the next cell) moves the cursor two columns.
  const bool wide = cell.text != kByteOnly && cell.text != kWideTail && !look.blank &&
                    col + 1 < kCols && next_ &&
                    (*next_)[size_t(row)][size_t(col + 1)].text == kWideTail;
  const int width = wide ? 2 : 1;
  MoveTo(r, c, out);
  SetStyle(look.style, out);
  out += BytesOf(look, cell.text == kWideTail ? Cell{' ', cell.attr} : cell);
  // After the last column the cursor waits to wrap: where it stands is not to be relied on.
  if (c + width >= termCols_)
    curRow_ = curCol_ = -1;
  else
    curCol_ = c + width;
}

void FrameWriter::Scroll(int by, const CellGrid& next, std::string& out) {
  const int rows = scrollRows_;
  const int fresh = by == 1 ? rows - 1 : 0;  // the row that comes in blank
  if (by == -1 && t_.ri.empty()) return;
  // Where the blank row takes the colours in force and spans the window, it comes in already
  // coloured as the incoming row's last cell; anywhere else in the terminal's own colours.
  const Cell last = next[size_t(fresh)][kCols - 1];
  const CellLook& look = Looks(fresh)[last.attr];
  const bool fullWidth = place_.left == 0 && termCols_ == kCols;
  const bool coloured = t_.bce && fullWidth && styles_[look.style].attrs == 0;
  if (!regionSet_) {
    out += t_.csr(place_.top, place_.top + rows - 1);
    regionSet_ = true;
    curRow_ = curCol_ = -1;  // setting the region moves the cursor
  }
  SetStyle(coloured ? look.style : 0, out);
  if (by == 1) {
    for (int r = 0; r + 1 < rows; ++r) {
      shown_[size_t(r)] = shown_[size_t(r + 1)];
      stale_[size_t(r)] = stale_[size_t(r + 1)];
    }
  } else {
    for (int r = rows - 1; r > 0; --r) {
      shown_[size_t(r)] = shown_[size_t(r - 1)];
      stale_[size_t(r)] = stale_[size_t(r - 1)];
    }
  }
  shown_[size_t(fresh)].fill(Cell{' ', last.attr});
  stale_[size_t(fresh)] = !coloured;
  // The line feed keeps the cursor's column, so the scroll waits for the first cell that the
  // incoming row writes and goes out where that one is: the row's writing, in either order,
  // starts where its first cell is. A driver that adds a carriage return scrolls at once.
  if (by == -1 || t_.lineFeedKeepsColumn) {
    pendingScroll_ = by;
    return;
  }
  MoveTo(place_.top + rows - 1, place_.left, out);
  out += t_.ind;
  curCol_ = 0;
}

// A short run of unchanged cells between the cursor and column c of row r costs less to write
// again than to move over, when they are all in the given style: that of column c, written next,
// or the style in force for the cursor's last move.
void FrameWriter::WriteThrough(int r, int c, int style, const CellGrid& next, std::string& out) {
  const int termRow = place_.top + r;
  if (pendingScroll_ != 0 || curRow_ != termRow || curCol_ < place_.left + c - 4 ||
      curCol_ >= place_.left + c)
    return;
  const auto& row = next[size_t(r)];
  const int from = curCol_ - place_.left;
  size_t bytes = 0;
  for (int g = from; g < c; ++g) {
    const CellLook& look = Looks(r)[row[size_t(g)].attr];
    if (look.style != style) return;
    bytes += BytesOf(look, row[size_t(g)]).size();
  }
  const std::string move = t_.cuf ? t_.cuf(c - from) : t_.cup(termRow, place_.left + c);
  if (bytes <= move.size())
    for (int g = from; g < c; ++g) Put(r, g, row[size_t(g)], out);
}

void FrameWriter::WriteSpan(int r, int from, int to, const CellGrid& next, std::string& out,
                            bool writeFirst) {
  const auto& row = next[size_t(r)];
  auto& shown = shown_[size_t(r)];
  const bool stale = stale_[size_t(r)];
  const auto& looks = Looks(r);
  const int termRow = place_.top + r;
  for (int c = from; c < to; ++c) {
    if (!stale && !(writeFirst && c == from) && Same(r, shown[size_t(c)], row[size_t(c)])) continue;
    WriteThrough(r, c, looks[row[size_t(c)].attr].style, next, out);
    Put(r, c, row[size_t(c)], out);
    shown[size_t(c)] = row[size_t(c)];
    // The characters that follow in the style in force go out one after the other, the cursor
    // already where each goes: the common case of a row's text, without the moves and styles
    // that Put works out.
    while (c + 1 < to && curRow_ == termRow && curCol_ == place_.left + c + 1 &&
           curCol_ + 1 < termCols_) {
      const Cell cell = row[size_t(c + 1)];
      const CellLook& look = looks[cell.attr];
      if (cell.text != kByteOnly || look.style != style_ ||
          (!stale && Same(r, shown[size_t(c + 1)], cell)))
        break;
      const GlyphBytes& g = look.blank ? glyphs_[' '] : glyphs_[cell.ch];
      out.append(g.bytes, g.size);
      shown[size_t(++c)] = cell;
      ++curCol_;
    }
  }
}

void FrameWriter::WriteTail(int r, int end, const CellGrid& next, std::string& out) {
  if (end >= kCols) return;
  const auto& row = next[size_t(r)];
  MoveTo(place_.top + r, place_.left + end, out);
  SetStyle(Looks(r)[row[kCols - 1].attr].style, out);
  out += t_.el;
  for (int c = end; c < kCols; ++c) shown_[size_t(r)][size_t(c)] = row[size_t(c)];
}

bool FrameWriter::LeadRun(int r, int end, const CellGrid& next, int& from, int& to) const {
  if (style_ < 0) return false;
  const auto& row = next[size_t(r)];
  const auto& shown = shown_[size_t(r)];
  const bool stale = stale_[size_t(r)];
  const auto& looks = Looks(r);
  auto changed = [&](int c) { return stale || !Same(r, shown[size_t(c)], row[size_t(c)]); };
  auto styleAt = [&](int c) { return int(looks[row[size_t(c)].attr].style); };
  from = 0;
  while (from < end && !changed(from)) ++from;
  if (from == end || styleAt(from) == style_) return false;
  // A label's length: a longer run of its own gains nothing by being written last.
  constexpr int kLongest = 12;
  to = from;
  while (to < end && to - from <= kLongest && changed(to) && styleAt(to) == styleAt(from)) ++to;
  if (to - from > kLongest) return false;
  int rest = to;
  while (rest < end && !changed(rest) && styleAt(rest) == style_) ++rest;
  return rest < end && styleAt(rest) == style_;
}

int FrameWriter::FirstChangeStyle(int r, const CellGrid& next) const {
  const auto& row = next[size_t(r)];
  const auto& shown = shown_[size_t(r)];
  const bool stale = stale_[size_t(r)];
  for (int c = 0; c < kCols; ++c)
    if (stale || !Same(r, shown[size_t(c)], row[size_t(c)]))
      return Looks(r)[row[size_t(c)].attr].style;
  return -1;
}

int FrameWriter::RowEnd(int r, const CellGrid& next) const {
  const auto& row = next[size_t(r)];
  const auto& shown = shown_[size_t(r)];
  const bool stale = stale_[size_t(r)];
  // Trailing blanks of one plain style go out as one blank-to-end, where that colours them.
  const auto& looks = Looks(r);
  const CellLook& lastLook = looks[row[kCols - 1].attr];
  const bool fullWidth = place_.left == 0 && termCols_ == kCols;
  if (!t_.bce || !fullWidth || t_.el.empty() || styles_[lastLook.style].attrs != 0) return kCols;
  // The blank tail, and on the way whether any of its cells is to be written.
  int tail = kCols;
  bool changed = stale;
  while (tail > 0) {
    const Cell cell = row[size_t(tail - 1)];
    const CellLook& look = looks[cell.attr];
    if (look.style != lastLook.style || !(look.blank || Blank(cell))) break;
    --tail;
    changed = changed || !Same(r, shown[size_t(tail)], cell);
  }
  return changed && kCols - tail > int(t_.el.size()) ? tail : kCols;
}

void FrameWriter::WriteRow(int r, const CellGrid& next, int follow, std::string& out) {
  auto& shown = shown_[size_t(r)];
  const int end = RowEnd(r, next);
  int from = 0, to = 0;
  if (LeadRun(r, end, next, from, to)) {
    // A label at the row's start, in colours of its own: the rest of the row in the colours in
    // force first, then the label, saves the change back, unless what follows pays for it.
    const auto before = shown;
    const int row0 = curRow_, col0 = curCol_, style0 = style_, scroll0 = pendingScroll_;
    std::string& inOrder = inOrder_;
    inOrder.clear();
    WriteSpan(r, 0, end, next, inOrder);
    WriteTail(r, end, next, inOrder);
    const int row1 = curRow_, col1 = curCol_, style1 = style_;
    shown = before;
    curRow_ = row0, curCol_ = col0, style_ = style0, pendingScroll_ = scroll0;
    std::string& labelLast = labelLast_;
    labelLast.clear();
    // From the cell after the label on, as writing the row in order would send it: a blank
    // there may look the same as the one shown, but not to a program that reads the screen back.
    WriteSpan(r, to, end, next, labelLast, true);
    WriteTail(r, end, next, labelLast);
    WriteSpan(r, from, to, next, labelLast);
    const int next0 = follow >= 0 ? follow : style1;
    if (inOrder.size() + StyleCost(style1, next0) <= labelLast.size() + StyleCost(style_, next0)) {
      out += inOrder;
      curRow_ = row1, curCol_ = col1, style_ = style1, pendingScroll_ = 0;
    } else {
      out += labelLast;
    }
  } else {
    WriteSpan(r, 0, end, next, out);
    WriteTail(r, end, next, out);
  }
  stale_[size_t(r)] = false;
}

void FrameWriter::Frame(const CellGrid& next, int cursorRow, int cursorCol, std::string& out,
                        const FrameHint* hint) {
  TakeBackMove(out);
  if (next.Rows() != shown_.Rows()) {
    // A screen of other rows (--fill after a resize): nothing of it is on the terminal yet.
    shown_ = CellGrid(next.Rows());
    lastRow_ = shown_.Rows() - 1;
    stale_.fill(true);
    hint = nullptr;
  }
  next_ = &next;
  bool anyStale = false;
  for (int r = 0; r < place_.shownRows; ++r) anyStale = anyStale || stale_[size_t(r)];
  if (anyStale ||
      (hint && (hint->changed == nullptr || hint->changed->size() < size_t(place_.shownRows))))
    hint = nullptr;
  // The rows that differ from those shown once the view has scrolled, each compared once at
  // most: the rows that moved with the scroll are the same, the one that comes in is new.
  int by = 0;
  if (!anyStale && t_.csr) by = hint ? hint->step : ScrollStep(shown_, next, scrollRows_);
  if (by == -1 && t_.ri.empty()) by = 0;
  // A move the terminal does not make: the rows that moved differ from those shown.
  if (hint && hint->step != by) hint = nullptr;
  const int fresh = by == 1 ? scrollRows_ - 1 : by == -1 ? 0 : -1;
  std::array<bool, kMaxRows> due{};
  for (int r = 0; r < place_.shownRows; ++r) {
    if (stale_[size_t(r)])
      due[size_t(r)] = true;
    else if (by != 0 && r < scrollRows_)
      due[size_t(r)] = r == fresh;
    else
      due[size_t(r)] =
          hint ? bool((*hint->changed)[size_t(r)]) : next[size_t(r)] != shown_[size_t(r)];
  }
  // Rows below the view whose changes are all in the style in force go first, before the colours
  // change for the view (the line counter, after a move of the view).
  for (int r = scrollRows_; r < place_.shownRows && style_ >= 0 && !anyStale; ++r) {
    if (!due[size_t(r)]) continue;
    bool inStyle = true;
    const auto& looks = Looks(r);
    const auto &shown = shown_[size_t(r)], &row = next[size_t(r)];
    for (int c = 0; c < kCols && inStyle; ++c)
      if (!Same(r, shown[size_t(c)], row[size_t(c)]))
        inStyle = looks[row[size_t(c)].attr].style == style_;
    if (inStyle) {
      WriteRow(r, next, -1, out);
      due[size_t(r)] = false;
    }
  }
  if (by != 0) Scroll(by, next, out);
  for (int r = 0; r < place_.shownRows; ++r) {
    if (!due[size_t(r)]) continue;
    int follow = -1;
    for (int n = r + 1; n < place_.shownRows && follow < 0; ++n)
      if (due[size_t(n)]) follow = FirstChangeStyle(n, next);
    WriteRow(r, next, follow, out);
  }
  // An incoming row with nothing to write: the scroll before the closing move, which a frame
  // that follows may take back.
  if (pendingScroll_ != 0) SendScroll(-1, -1, out);
  PlaceCursor(cursorRow, cursorCol, out);
}

void FrameWriter::Cursor(int cursorRow, int cursorCol, std::string& out) {
  TakeBackMove(out);
  PlaceCursor(cursorRow, cursorCol, out);
}

void FrameWriter::TakeBackMove(std::string& out) {
  // The last frame's closing cursor move, not sent yet, is made again from where it started.
  if (unsentMove_ && out.size() == moveEnd_ && moveStart_ <= out.size()) {
    out.resize(moveStart_);
    curRow_ = moveFromRow_;
    curCol_ = moveFromCol_;
  }
  unsentMove_ = false;
}

void FrameWriter::PlaceCursor(int cursorRow, int cursorCol, std::string& out) {
  moveStart_ = out.size();
  moveFromRow_ = curRow_;
  moveFromCol_ = curCol_;
  const int r = cursorRow - place_.top;
  if (r >= 0 && r < place_.shownRows && next_ != nullptr)
    WriteThrough(r, cursorCol - place_.left, style_, *next_, out);
  MoveTo(cursorRow, cursorCol, out);
  moveEnd_ = out.size();
  unsentMove_ = true;
}

void FrameWriter::Release(int termRows, std::string& out) {
  SetStyle(0, out);
  if (t_.csr) out += t_.csr(0, termRows - 1);
  regionSet_ = false;
  curRow_ = curCol_ = -1;
}

}  // namespace ravelo
