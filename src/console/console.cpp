/*
 * Keeps the picture of a text screen in a grid of cells with a 1-based cursor, and passes keys,
 * sound, clock and files on to a backend and a file table. Printing changes only the grid and
 * notes the change with Touch; HandOver gives the grid to the backend when a key is asked for or
 * Present is called, and skips it when nothing moved. Text in bytes goes through PrintText to
 * PutRun and Put, UTF-8 through PrintWritten to PutWritten, whose cells hold numbers of texts in
 * pool_. A full row leaves the cursor at column 81, and the line ends only when the next character
 * comes.
 */
#include "console/console.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "charset/cp437.h"
#include "console/keys.h"
#include "console/written_cells.h"
#include "files/file_table.h"

namespace ravelo {

namespace {

// Both bounds are allowed values. Callers check before they change anything, so a throw leaves the
// console as it was.
void CheckRange(int v, int lo, int hi, const char* where) {
  if (v < lo || v > hi) throw ConsoleError(msg::kIllegalFunctionCall, where);
}

}  // namespace

Console::Console(Backend& backend, const std::string& dir)
    : backend_(backend), files_(std::make_unique<FileTable>(dir)) {
  // The backend reads cell texts through this address, so Intern empties and refills the same pool
  // and never puts another in its place.
  backend_.UseGraphemes(&pool_);
}

// Defined here, where FileTable is a whole type, since unique_ptr needs that to delete it.
Console::~Console() = default;

// ---- screen ----------------------------------------------------------------------------------

void Console::ClearScreen() {
  // The blank takes the colours set now, so SetColors before a clear colours the whole window.
  const Cell blank{32, Attr()};
  // WindowRows() is one less than Rows(): the screen's last row lies outside the window and is
  // neither cleared nor scrolled.
  for (int r = 0; r < WindowRows(); ++r) cells_[r].fill(blank);
  row_ = 1;
  col_ = 1;
  Touch();
}

// Counts for cells written from now on; those on the screen keep their colours. Without bg the
// background stays.
void Console::SetColors(int fg, std::optional<int> bg) {
  CheckRange(fg, 0, 31, "SetColors");
  if (bg) CheckRange(*bg, 0, 15, "SetColors");
  fg_ = fg;
  if (bg) bg_ = *bg;
}

// A coordinate not given stays as it is, so moving the row alone also keeps a column of 81, with
// its line end still to come.
void Console::MoveCursor(std::optional<int> row, std::optional<int> col) {
  if (row) CheckRange(*row, 1, Rows(), "MoveCursor");
  if (col) CheckRange(*col, 1, kCols, "MoveCursor");
  if (row) row_ = *row;
  if (col) col_ = *col;
}

// Moves the window's text up one row and leaves the cursor to the caller.
void Console::Scroll() {
  for (int r = 0; r + 1 < WindowRows(); ++r) cells_[r] = cells_[r + 1];
  cells_[WindowRows() - 1].fill(Cell{32, Attr()});
  ++scrolls_;
  Touch();
}

// Replaces a row whole, so no half of a wide character can be left over and Unpair is not needed.
// The cursor ends past column 80, as if the row had been printed.
void Console::PutRow(int row, const CellGrid::Row& cells) {
  CheckRange(row, 1, Rows(), "PutRow");
  CellGrid::Row& line = cells_[size_t(row - 1)];
  if (!(line == cells)) {
    line = cells;
    Touch();
  }
  row_ = row;
  col_ = kCols + 1;
}

void Console::LineEnd() {
  col_ = 1;
  // On a screen of 25 rows, a line that ends in row 25 is treated as one in row 24: the window
  // scrolls and the text goes on in row 24.
  if (row_ == Rows()) row_ = WindowRows();
  if (row_ == WindowRows()) {
    Scroll();
  } else {
    ++row_;
  }
}

// To be called before a cell is overwritten, while it still tells what it held: if it is one half
// of a wide character, the other half becomes a space in its own colours. The cell itself is left
// to the caller.
void Console::Unpair(int row, int col) {
  auto& line = cells_[size_t(row - 1)];
  const Cell& cell = line[size_t(col - 1)];
  if (cell.text == kWideTail && col > 1) {
    // Columns count from 1 and the array from 0, so col - 2 is the left neighbour: for column 5,
    // index 3 is column 4.
    line[size_t(col - 2)] = Cell{' ', line[size_t(col - 2)].attr};
  } else if (cell.text != kByteOnly && col < kCols && line[size_t(col)].text == kWideTail) {
    line[size_t(col)] = Cell{' ', line[size_t(col)].attr};
  }
}

void Console::Put(uint8_t ch) {
  if (col_ > kCols) LineEnd();
  Unpair(row_, col_);
  Cell& cell = cells_[row_ - 1][col_ - 1];
  const Cell next{ch, Attr()};
  // This notes Unpair's change too: it touches a neighbour only if this cell held written text or
  // a tail, and such a cell always differs from next.
  if (!(cell == next)) {
    cell = next;
    Touch();
  }
  ++col_;
}

// Prints what it can from s[i] on and moves i past it. i stays put when the row is full or the
// first character acts, and the caller then deals with that character itself.
void Console::PutRun(std::string_view s, size_t& i) {
  if (col_ > kCols) return;
  const size_t from = i;
  // The cells left in the row: at column 78 there are 81 - 78 = 3, for columns 78, 79 and 80.
  const size_t end = std::min(s.size(), i + size_t(kCols + 1 - col_));
  size_t n = 0;
  while (from + n < end && !cp437::ActsWhenPrinted(uint8_t(s[from + n]))) ++n;
  if (n == 0) return;
  Cell* cells = &cells_[size_t(row_ - 1)][size_t(col_ - 1)];
  uint16_t texts = 0;  // nonzero when a cell holds text as written or half a wide character
  for (size_t k = 0; k < n; ++k) texts |= cells[k].text;
  // Must come before the loop below, which overwrites the marks Unpair goes by. It matters at the
  // run's two ends, where a wide character may lie half outside.
  if (texts != 0)
    for (size_t k = 0; k < n; ++k) Unpair(row_, col_ + int(k));
  // Compared and written as the words they are, which lets the compiler take several at once.
  const uint8_t attr = Attr();
  // Gathers the differing bits of all cells, so it stays 0 only when the run leaves every cell as
  // it was, and then nothing is sent.
  uint32_t changed = 0;
  for (size_t k = 0; k < n; ++k) {
    const uint32_t next = std::bit_cast<uint32_t>(Cell{uint8_t(s[from + k]), attr});
    changed |= std::bit_cast<uint32_t>(cells[k]) ^ next;
    cells[k] = std::bit_cast<Cell>(next);
  }
  if (changed != 0) Touch();
  col_ += int(n);
  i = from + n;
}

void Console::PrintText(std::string_view s) {
  const size_t len = s.size();
  if (len == 0) return;
  // A text too long for the rest of the row starts on a new one, unless it is at column 1 already.
  // From column 75, 6 bytes end at column 80 and stay; 7 would reach 81 and move down. Bytes that
  // only act are counted too.
  if (col_ > 1 && col_ + int64_t(len) - 1 > kCols) LineEnd();
  for (size_t i = 0; i < len; ++i) {
    // Every record of the view is printed on each key: the characters that only print go in
    // runs, up to the row's end or the next character that acts.
    PutRun(s, i);
    // The run may have taken the last character, and s[i] would then lie past the end.
    if (i == len) break;
    const uint8_t ch = uint8_t(s[i]);
    switch (ch) {
      case ctrl::kBell:
        backend_.Bell();
        break;
      case ctrl::kTab:
        // Writes at least one space, then goes on to the next of columns 9, 17, 25 and so on: from
        // column 5 it writes four and stops at 9.
        do Put(' ');
        while ((col_ - 1) % 8 != 0);
        break;
      case ctrl::kLineFeed:
      case ctrl::kReturn:
        LineEnd();
        break;
      case ctrl::kHome:
        row_ = 1;
        col_ = 1;
        break;
      case ctrl::kFormFeed:
        ClearScreen();
        break;
      case ctrl::kCursorRight:
        // Stops at column 80 without going to the next row.
        if (col_ < kCols) ++col_;
        break;
      case ctrl::kCursorLeft:
        // Column 81 counts as 80, so a step left from a full row lands on 79.
        col_ = std::max(std::min(col_, kCols) - 1, 1);
        break;
      case ctrl::kCursorUp:
        // The last row is outside the window, and the cursor does not climb out of it.
        if (row_ > 1 && row_ <= WindowRows()) --row_;
        break;
      case ctrl::kCursorDown:
        // Stops at the window's last row; only a line end scrolls.
        if (row_ < WindowRows()) ++row_;
        break;
      default:
        // Also takes an ordinary character that found the row full. 100 letters from column 1 go
        // as a run of 80, one here after the line end, then a run of 19.
        Put(ch);
    }
  }
}

uint16_t Console::Intern(std::string_view bytes) {
  // kByteOnly is never a text's number here, so it serves as the sign that the pool has no room.
  if (const uint16_t id = pool_.Intern(bytes); id != kByteOnly) return id;
  // Full: it starts afresh with what the screen shows, and the terminal is sent all of it again,
  // since the numbers it was sent by mean nothing any more.
  const GraphemePool old = pool_;
  pool_.Clear();
  // Each number is looked up in the copy, since clearing made it void in pool_. kByteOnly and
  // kWideTail are marks, not numbers, and stay.
  for (auto& line : cells_)
    for (Cell& c : line)
      if (c.text != kByteOnly && c.text != kWideTail) c.text = pool_.Intern(old.Bytes(c.text));
  backend_.Repaint();
  Touch();
  return pool_.Intern(bytes);
}

// Puts one character of width 1 or 2 in the cell at the cursor, a wide one with a tail in the next
// cell.
void Console::PutWritten(std::string_view bytes, int width) {
  if (col_ > kCols) LineEnd();
  if (width == 2 && col_ == kCols) {  // half a wide character cannot be shown
    Put(' ');
    return;
  }
  Unpair(row_, col_);
  // The tail's cell may hold the first half of another wide character, whose own tail one column
  // on must go as well.
  if (width == 2) Unpair(row_, col_ + 1);
  auto& line = cells_[size_t(row_ - 1)];
  const uint16_t id = Intern(bytes);
  // Without a pool entry (a text too long for an empty pool) the cell shows a question mark.
  line[size_t(col_ - 1)] = Cell{'?', Attr(), id};
  if (width == 2) line[size_t(col_)] = Cell{' ', Attr(), kWideTail};
  col_ += width;
  Touch();
}

// Prints up to column lastCol and returns how many columns the cursor moved. With the cursor at 81
// and lastCol 80 it prints nothing and returns 0.
int Console::PrintWritten(std::string_view utf8, int lastCol) {
  // Keeps its room from call to call. Nothing called in the loop may come back into PrintWritten,
  // which would refill it.
  static thread_local std::vector<WrittenCell> cells;
  SplitWritten(utf8, cells);
  const int start = col_;
  for (const WrittenCell& c : cells) {
    if (c.width == 0) continue;
    // A wide character is not cut: at column 40 with lastCol 40 it would need 41, so printing ends
    // before it.
    if (col_ + c.width - 1 > lastCol) break;
    switch (c.kind) {
      case WrittenCell::Kind::kByte:
        if (cp437::ActsWhenPrinted(c.byte)) {
          PrintText(std::string_view(reinterpret_cast<const char*>(&c.byte), 1));
        } else {
          Put(c.byte);
        }
        break;
      case WrittenCell::Kind::kText:
        PutWritten(c.bytes, c.width);
        break;
      case WrittenCell::Kind::kLoneMarks:
        // Marks without a letter are set on kMarkBase, so that they have a cell of their own to
        // stand in.
        PutWritten(std::string(kMarkBase) + std::string(c.bytes), 1);
        break;
      case WrittenCell::Kind::kMark:
        PutWritten(kUnshowableMark, 1);
        break;
      case WrittenCell::Kind::kLeftOut:
        break;
    }
    if (col_ > lastCol) break;
  }
  return col_ - start;
}

// The view points into pool_, so it is to be used before more text is written, which may clear the
// pool.
std::string_view Console::ReadCellText(int row, int col) const {
  CheckRange(row, 1, Rows(), "ReadCellChar");
  CheckRange(col, 1, kCols, "ReadCellChar");
  return pool_.Bytes(cells_[size_t(row - 1)][size_t(col - 1)].text);
}

bool Console::CellIsWideTail(int row, int col) const {
  CheckRange(row, 1, Rows(), "ReadCellChar");
  CheckRange(col, 1, kCols, "ReadCellChar");
  return cells_[size_t(row - 1)][size_t(col - 1)].text == kWideTail;
}

// Gives one cell the present colours and leaves its text and the cursor alone. The halves of a
// wide character take a call each.
void Console::Recolor(int row, int col) {
  CheckRange(row, 1, Rows(), "ReadCellChar");
  CheckRange(col, 1, kCols, "ReadCellChar");
  Cell& cell = cells_[size_t(row - 1)][size_t(col - 1)];
  if (cell.attr != Attr()) {
    cell.attr = Attr();
    Touch();
  }
}

// A text that just fills the row gives one line end, not two, as its own is still to come at
// column 81.
void Console::PrintLine(std::string_view s) {
  PrintText(s);
  LineEnd();
}

void Console::PrintNumber(double v) {
  const double a = std::fabs(v);
  // Whole numbers below 1e15 are exact in a double and fit int64_t, so they print with all their
  // digits.
  if (a == std::floor(a) && a < 1e15) {
    PrintNumber(int64_t(v));
    return;
  }
  char digits[64];
  // Seven significant digits: 1234.56789 shows as 1234.568. The sign is added below, so -0.25
  // comes out as "-.25 ".
  std::snprintf(digits, sizeof digits, "%.7g", a);
  // A number below 1 shows without its leading zero, as ".5".
  if (digits[0] == '0' && digits[1] == '.') std::memmove(digits, digits + 1, std::strlen(digits));
  char text[80];
  std::snprintf(text, sizeof text, "%c%s ", v < 0 ? '-' : ' ', digits);
  PrintText(text);
}

void Console::PrintNumber(int64_t v) {
  // The magnitude as unsigned, so that the most negative number has one too; written out by hand,
  // as the line counter is printed on every key.
  uint64_t a = v < 0 ? 0 - uint64_t(v) : uint64_t(v);
  char text[24];
  // Filled from the end backwards: 19 digits at most, a sign and a space fit in 24. -42 becomes
  // "-42 ", and 42 has a space for its sign.
  size_t n = sizeof text;
  text[--n] = ' ';
  // The test comes last so that 0 still writes one digit.
  do {
    text[--n] = char('0' + a % 10);
    a /= 10;
  } while (a != 0);
  text[--n] = v < 0 ? '-' : ' ';
  PrintText(std::string_view(text + n, sizeof text - n));
}

int Console::ReadCellChar(int row, int col) const {
  CheckRange(row, 1, Rows(), "ReadCellChar");
  CheckRange(col, 1, kCols, "ReadCellChar");
  const uint8_t ch = cells_[row - 1][col - 1].ch;
  // A cell never written holds 0 and reads as a space. One with written text gives the "?" that
  // PutWritten stored beside it.
  return ch == 0 ? 32 : ch;
}

int Console::ReadCellAttribute(int row, int col) const {
  CheckRange(row, 1, Rows(), "ReadCellAttribute");
  CheckRange(col, 1, kCols, "ReadCellAttribute");
  return cells_[row - 1][col - 1].attr;
}

void Console::Present() {
  HandOver();
  backend_.Flush();
}

void Console::HandOver() {
  // Nothing to send when no cell changed and the cursor stands where it was shown.
  if (!dirty_ && row_ == shownRow_ && col_ == shownCol_) return;
  shownRow_ = row_;
  shownCol_ = col_;
  // After a key the date line moves the cursor over text it leaves as it was: the backend then
  // has no cells to compare.
  if (!dirty_) {
    backend_.PresentCursor(cells_, row_, col_);
    return;
  }
  dirty_ = false;
  backend_.Present(cells_, row_, col_);
}

void Console::RepaintScreen() {
  backend_.Repaint();
  // Without this HandOver would send nothing, or only the cursor, and the backend's repaint would
  // wait for some later change.
  dirty_ = true;
}

void Console::SetScrollRegion(int rows) {
  backend_.SetScrollRegion(std::clamp(rows, 0, Rows()));
}

bool Console::FitRows() {
  // A backend that asks for no size gets kRows; any other wish is held between kRows and kMaxRows.
  const int want =
      std::clamp(backend_.FillRows() > 0 ? backend_.FillRows() : kRows, kRows, kMaxRows);
  if (want == Rows()) return false;
  // The rows kept stay as they are; the caller draws the screen afresh for its new size.
  cells_.Resize(want);
  const Cell blank{32, Attr()};
  // Blanks the window rows kept from the old size as well as the new ones, so true tells the
  // caller to draw everything again.
  for (int r = 0; r < WindowRows(); ++r) cells_[size_t(r)].fill(blank);
  cells_[size_t(WindowRows())].fill(Cell{});  // the last row as the start leaves it
  row_ = std::min(row_, want);
  Touch();
  return true;
}

// ---- keyboard --------------------------------------------------------------------------------

std::string Console::PollKey() {
  // A key put back earlier comes first, at once, and without sending the picture.
  if (!unread_.empty()) return std::exchange(unread_, std::string());
  // Asked before HandOver, which clears dirty_: the pace must know whether anything was drawn
  // since the last poll.
  const PollWait wait = pace_.Next(dirty_);
  // The backend sends it before the poll sleeps.
  HandOver();
  std::string k = backend_.WaitKey(wait);
  if (!k.empty()) pace_.GotKey();
  return k;
}

std::string Console::KeyWaiting() {
  // What changed (a long search's notice) goes out now: nothing sleeps here to send it.
  if (!unread_.empty()) return std::exchange(unread_, std::string());
  HandOver();
  backend_.Flush();
  return backend_.KeyWaiting();
}

void Console::FlushKeyboard() {
  backend_.FlushKeyboard();
}

// ---- speaker, clock, random ------------------------------------------------------------------

void Console::Tone(int hz, double ticks) {
  CheckRange(hz, 37, 32767, "Tone");
  // Written with a negation so that NaN, which fails every comparison, is refused too.
  if (!(ticks > 0) || ticks > 65535) throw ConsoleError(msg::kIllegalFunctionCall, "Tone");
  // The picture goes out first, as the backend may wait for an earlier tone to end.
  Present();
  // A tick is 1/18.2 of a second, so 9.1 ticks last half a second.
  backend_.Tone(hz, ticks / 18.2);
}

// Seconds since midnight: 13:00:01.50 gives 46801.5.
float Console::ClockSeconds() {
  const LocalTime t = backend_.Now();
  return float((t.hour * 60 + t.minute) * 60 + t.second) + float(t.hundredths) / 100.0f;
}

std::string Console::DateText() {
  const LocalTime t = backend_.Now();
  // Asked for at every idle poll: worked out once a day.
  const int day = (t.year % 10000 * 100 + t.month % 100) * 100 + t.day % 100;
  if (day != dateDay_) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month % 100, t.day % 100, t.year % 10000);
    dateText_ = buf;
    dateDay_ = day;
  }
  return dateText_;
}

std::string Console::TimeText() {
  const LocalTime t = backend_.Now();
  // Rounds to the nearest second, and the remainder below takes the end of the day round:
  // 23:59:59.50 gives 86400, which shows as 00:00:00.
  int total = (t.hour * 60 + t.minute) * 60 + t.second + (t.hundredths >= 50 ? 1 : 0);
  total %= 24 * 3600;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", total / 3600, total / 60 % 60, total % 60);
  return buf;
}

double Console::MonotonicSeconds() {
  return backend_.Monotonic();
}

float Console::SeedRandom(float seed) {
  uint32_t bits;
  // The seed counts by its bits, not its value, so any float will do, and the same one gives the
  // same sequence.
  std::memcpy(&bits, &seed, sizeof bits);
  random_ = bits ^ 0x9E3779B9u;
  // Shifts and xors turn 0 into 0 for ever, so the state must never be 0.
  if (random_ == 0) random_ = 1;
  return NextRandom();
}

float Console::NextRandom() {
  // xorshift32: a full-period sequence fixed by its seed.
  random_ ^= random_ << 13;
  random_ ^= random_ >> 17;
  random_ ^= random_ << 5;
  // The top 24 bits over 2^24: a float holds them exactly, so the result is at least 0 and never
  // rounds up to 1.
  return float(random_ >> 8) / 16777216.0f;
}

// ---- files -----------------------------------------------------------------------------------

void Console::OpenRecordFile(std::string_view name, int number, int length) {
  // The calls from here on hand their arguments to the file table unchanged and touch neither
  // screen nor cursor.
  files_->OpenRecordFile(name, number, length);
}

void Console::RemoveLeftovers(std::initializer_list<std::string_view> names) {
  files_->RemoveLeftovers(names);
}

void Console::RemoveDamaged(int number) {
  files_->RemoveDamaged(number);
}

void Console::UseNamedTempFiles(bool on) {
  files_->UseNamedTempFiles(on);
}
void Console::OpenTextInput(std::string_view name, int number) {
  files_->OpenTextInput(name, number);
}
void Console::OpenTextAppend(std::string_view name, int number) {
  files_->OpenTextAppend(name, number);
}
void Console::OpenTempRecordFile(std::string_view name, int number, int length) {
  files_->OpenTempRecordFile(name, number, length);
}
void Console::CommitFile(int number, std::optional<int> keepAs) {
  files_->CommitFile(number, keepAs);
}
bool Console::SameMaker(int number, int reference) {
  return files_->SameMaker(number, reference);
}
bool Console::BuildsElsewhere(int number) {
  return files_->BuildsElsewhere(number);
}
bool Console::MayReplace(std::string_view name) {
  return files_->MayReplace(name);
}

bool Console::HeldByAnother(std::string_view name) {
  return files_->HeldByAnother(name);
}
bool Console::IsUnnamed(int number) {
  return files_->IsUnnamed(number);
}
void Console::AfterNamingForTests(std::function<void()> f) {
  files_->AfterNamingForTests(std::move(f));
}
void Console::CloseFile(std::optional<int> number) {
  files_->CloseFile(number);
}
bool Console::IsOpen(int number) const {
  return files_->IsOpen(number);
}
bool Console::FileExists(int number) {
  return files_->FileExists(number);
}
int64_t Console::FileLength(int number) {
  return files_->FileLength(number);
}
void Console::ReadRecord(int number, int64_t n) {
  files_->ReadRecord(number, n);
}
void Console::AppendBytes(int number, std::string_view bytes) {
  files_->AppendBytes(number, bytes);
}

std::optional<FileStamp> Console::Stamp(int number) {
  return files_->Stamp(number);
}

void Console::WriteNextRecord(int number) {
  files_->WriteNextRecord(number);
}
void Console::WriteRecords(int number, std::string_view records) {
  files_->WriteRecords(number, records);
}
void Console::SetRecordText(int number, std::string_view s) {
  files_->SetRecordText(number, s);
}
// Returns a reference and not a copy: the text stays the file table's own.
const std::string& Console::RecordBuffer(int number) {
  return files_->RecordBuffer(number);
}
size_t Console::ReadRecordBytes(int number, int64_t first, char* out, size_t size) {
  return files_->ReadRecordBytes(number, first, out, size);
}
RecordBytesReader Console::SharedRecordReader(int number) {
  return files_->SharedRecordReader(number);
}
void Console::SawRecordBytes(int number, int64_t first, size_t got, size_t size) {
  files_->SawRecordBytes(number, first, got, size);
}
bool Console::AtEndOfFile(int number) {
  return files_->AtEndOfFile(number);
}
std::string Console::ReadTextLine(int number, size_t keep) {
  return files_->ReadTextLine(number, keep);
}
// Fills the caller's string, so a loop over many lines can use the same one again.
void Console::ReadTextLine(int number, std::string& line, size_t keep) {
  files_->ReadTextLine(number, line, keep);
}
void Console::UseUnixLineEnds(int number) {
  files_->UseUnixLineEnds(number);
}

std::string Console::ReadTextBytes(int number, int64_t offset, size_t count) {
  return files_->ReadTextBytes(number, offset, count);
}

void Console::CheckTextUnchanged(int number) {
  files_->CheckTextUnchanged(number);
}

void Console::WriteTextLine(int number, std::string_view s) {
  files_->WriteTextLine(number, s);
}

}  // namespace ravelo
