// The console: screen, keyboard, speaker, clock, random sequence and files by number. The only way
// the rest of the program reaches the machine.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/grapheme_pool.h"
#include "console/idle_pace.h"
#include "console/line_editor.h"
#include "console/line_history.h"
#include "console/screen.h"
#include "files/file_stamp.h"
#include "files/service_error.h"

namespace ravelo {

class FileTable;

// What a prompt does beside the typing (a count of what the typed text finds).
class LineWatch {
 public:
  virtual ~LineWatch() = default;
  // The line now reads text.
  virtual void Changed(const std::string& text) = 0;
  // The same line as written, in UTF-8, told right after Changed.
  virtual void ChangedAsWritten(const std::string&) {}
  // One piece of the work, while no key waits; false once nothing is left to do, and the prompt
  // then sleeps until a key. It may print; the line's cursor and colours are put back after it.
  virtual bool Work() = 0;
};
class RecordBytesReader;

class Console {
 public:
  // dir: the folder that plays the part of the current directory.
  explicit Console(Backend& backend, const std::string& dir = ".");
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Screen output.
  void ClearScreen();
  void SetColors(int fg, std::optional<int> bg = std::nullopt);
  void MoveCursor(std::optional<int> row, std::optional<int> col = std::nullopt);
  void PrintText(std::string_view s);
  void PrintLine(std::string_view s = {});
  void LineEnd();
  void PrintNumber(double v);
  // Whole numbers keep every digit, however large (a double holds 15 or 16).
  void PrintNumber(int64_t v);
  template <std::integral T>
  void PrintNumber(T v) {
    PrintNumber(int64_t(v));
  }
  int ReadCellChar(int row, int col) const;
  int ReadCellAttribute(int row, int col) const;

  // Text as written (UTF-8), in the cells of a UTF-8 locale: one character a cell, two for a wide
  // one. From the cursor, at most up to column lastCol, on one row: what does not fit is left
  // off. ASCII characters, controls among them, print as PrintText prints them. Returns the
  // columns used.
  int PrintWritten(std::string_view utf8, int lastCol = kCols);
  // The text as written that the cell shows: empty for a code page 437 cell (ReadCellChar tells
  // it), and for the right half of a wide character.
  std::string_view ReadCellText(int row, int col) const;
  bool CellIsWideTail(int row, int col) const;
  // Puts the text as written that a cell showed back at the cursor, width columns, in the colours
  // in force.
  void PutWritten(std::string_view bytes, int width);
  // The colours in force for the cell, its character kept.
  void Recolor(int row, int col);
  const GraphemePool& Graphemes() const { return pool_; }

  // Read-only views of the screen model, for tests and presenting.
  const CellGrid& Cells() const { return cells_; }
  // Puts a whole row of cells drawn before back on row, leaving the cursor past its end as
  // printing the row would. Only for cells without text as written: their pool numbers may be
  // stale.
  void PutRow(int row, const CellGrid::Row& cells);
  int CursorRow() const { return row_; }
  int CursorCol() const { return col_; }
  int Foreground() const { return fg_; }
  int Background() const { return bg_; }

  // Brings the terminal up to date when the picture changed since the last time.
  void Present();
  // The next Present sends the whole picture to the terminal again.
  void RepaintScreen();
  // Rows 1 to rows may be scrolled on the terminal when the picture moves by one line in them.
  void SetScrollRegion(int rows);

  // The screen's rows: 25, or with --fill as many as the window has. The last row lies outside
  // the text window, which scrolls.
  int Rows() const { return cells_.Rows(); }
  int WindowRows() const { return Rows() - 1; }
  // Takes the number of rows the backend asks for now (the window's, with --fill); returns true
  // when it changed, with the whole screen blank, to be drawn afresh.
  bool FitRows();

  // Keyboard.
  std::string PollKey();
  // A key that is already waiting, else "" at once: no pacing, no sleep (a long search looks for
  // Esc while it runs).
  std::string KeyWaiting();
  // The next PollKey or KeyWaiting returns this key first (one a long count saw and left).
  void UnreadKey(std::string key) { unread_ = std::move(key); }
  void FlushKeyboard();
  // The prompts' line input: ↑ and ↓ recall the texts given at any prompt of this run, and the
  // text given joins them.
  std::string ReadLine(std::string_view prompt);
  // The same with work beside the typing: watch hears of every change of the line and works
  // between keys; a key that comes never waits for it.
  std::string ReadLine(std::string_view prompt, LineWatch& watch);
  // A question's answer: no history.
  std::string AskLine(std::string_view prompt);
  const LineHistory& History() const { return history_; }
  // The last line ReadLine or AskLine gave, as it was typed (UTF-8), before its romanization.
  const std::string& LastLineAsWritten() const { return lastLineAsWritten_; }

  // Speaker, clock, random sequence.
  void Tone(int hz, double ticks);
  float ClockSeconds();
  std::string DateText();
  std::string TimeText();
  double MonotonicSeconds();
  // The delay loop's rate on this machine once it has been measured (ui/delay measures it when
  // a pause first needs it, so that a run without pauses never spends the time).
  std::optional<float> LoopRate() const { return loopRate_; }
  void SetLoopRate(float rate) { loopRate_ = rate; }
  float SeedRandom(float seed);
  float NextRandom();

  // Files by number. A record file opened by name is only read; a missing one reads as empty.
  void OpenRecordFile(std::string_view name, int number, int length = 128);
  void OpenTextInput(std::string_view name, int number);
  void OpenTextAppend(std::string_view name, int number);
  // A new, empty record file in the same folder as name, without a name (or under a locked
  // temporary one); CommitFile puts it in name's place only once it is complete, so no
  // half-written file ever carries that name and a killed import leaves nothing behind. Every
  // file an import builds is made this way. With keepAs the committed file stays open to read
  // as that number (replacing what had it): the very file built, never one reopened by name.
  // In a folder that cannot be written it is built elsewhere and keeps no name (IsUnnamed): it
  // is read through keepAs and goes when the program ends.
  void OpenTempRecordFile(std::string_view name, int number, int length);
  void CommitFile(int number, std::optional<int> keepAs = std::nullopt);
  bool IsUnnamed(int number);
  // A file being built elsewhere, its folder being one that cannot be written: it never gets its
  // name.
  bool BuildsElsewhere(int number);
  // Whether a file built for name could be committed there: the folder may be written and what
  // has the name may be replaced by this user (not another user's file in a sticky folder, nor a
  // folder).
  bool MayReplace(std::string_view name);
  // Whether another user's file holds name in a folder that we may write but where the sticky bit
  // keeps us from replacing it (such as /tmp): no import of ours can give a file that name.
  bool HeldByAnother(std::string_view name);
  // Whether open file number may be taken as made together with open file reference (a record
  // file's companion with it): in a folder that others may write, only when one user owns both.
  bool SameMaker(int number, int reference);
  // Tests: runs right after a commit has named its file, where another program could swap it.
  void AfterNamingForTests(std::function<void()> f);
  // Removes the temporary files that killed imports of the files named left behind.
  void RemoveLeftovers(std::initializer_list<std::string_view> names);
  void RemoveLeftovers(std::string_view name) { RemoveLeftovers({name}); }
  // Takes the name from open file number, a companion found damaged while it was read, when the
  // name is still that file's and the file the user's: the next start makes it again, and this
  // run goes on reading it.
  void RemoveDamaged(int number);
  // Tests: temporary files as on a file system without unnamed files.
  void UseNamedTempFiles(bool on);
  void CloseFile(std::optional<int> number = std::nullopt);
  bool IsOpen(int number) const;
  // False for a record file opened to read that does not exist (it reads as empty).
  bool FileExists(int number);
  int64_t FileLength(int number);
  void ReadRecord(int number, int64_t n);
  void WriteNextRecord(int number);
  void WriteRecords(int number, std::string_view records);
  // Appends bytes to a record file being built, whatever its record length.
  void AppendBytes(int number, std::string_view bytes);
  // The facts that tell one version of an open file from another (written data first on disk);
  // nullopt for a record file that does not exist.
  std::optional<FileStamp> Stamp(int number);
  void SetRecordText(int number, std::string_view s);
  const std::string& RecordBuffer(int number);
  // Bytes of the record file from record first on, read afresh for a scan; leaves the record
  // buffer and the end-of-file state alone. Returns how many, fewer at the file's end.
  size_t ReadRecordBytes(int number, int64_t first, char* out, size_t size);
  // The same reads for a scan's other threads, and what they read told back in the scan's order.
  RecordBytesReader SharedRecordReader(int number);
  void SawRecordBytes(int number, int64_t first, size_t got, size_t size);
  bool AtEndOfFile(int number);
  // Only the first keep bytes of the line are held: a line of any length takes bounded memory.
  std::string ReadTextLine(int number, size_t keep = SIZE_MAX);
  void ReadTextLine(int number, std::string& line, size_t keep);
  // From now on each LF ends a line of this text input, and a CR is a character like any other.
  void UseUnixLineEnds(int number);
  // Up to count bytes of a text input file from offset, as they are on disk; the lines read are
  // not disturbed. Fewer bytes only at the end of the file.
  std::string ReadTextBytes(int number, int64_t offset, size_t count);
  // Stops the program when the text input changed or was cut short while it was read.
  void CheckTextUnchanged(int number);
  void WriteTextLine(int number, std::string_view s);
  // Text files for a person (OUTPUT) are written in UTF-8 rather than as code page 437 bytes.
  bool TextFilesInUtf8() const { return backend_.Utf8Locale(); }

 private:
  // Hands the picture to the backend when it changed since the last time.
  void HandOver();
  void Put(uint8_t ch);
  // Puts the characters of s from i on that only print, up to the row's end or the first that
  // acts; i then stands behind the last one put.
  void PutRun(std::string_view s, size_t& i);
  // A cell about to be written leaves no half of a wide character behind.
  void Unpair(int row, int col);
  uint16_t Intern(std::string_view bytes);
  void Scroll();
  void Touch() { dirty_ = true; }
  uint8_t Attr() const { return MakeAttribute(fg_, bg_); }
  // Where a line being typed is drawn: its first cell, the scroll count when that was last
  // known, and how many of its characters the screen holds.
  struct LinePlace {
    int row, col;
    int64_t scrolls;
    size_t shown;
  };
  void DrawLine(const LineState& line, LinePlace& at);
  void DrawLineAsWritten(const LineState& line, LinePlace& at);
  std::string EditLine(bool withHistory, LineWatch* watch = nullptr);

  Backend& backend_;
  // Held apart so that those who draw and read keys need not see how files are kept.
  std::unique_ptr<FileTable> files_;
  CellGrid cells_{};
  GraphemePool pool_;
  int row_ = 1, col_ = 1;
  int fg_ = 7, bg_ = 0;
  bool dirty_ = true;
  IdlePace pace_;
  LineHistory history_;
  std::string unread_;
  int shownRow_ = 0, shownCol_ = 0;
  int64_t scrolls_ = 0;
  uint32_t random_ = 1;
  std::optional<float> loopRate_;
  int dateDay_ = -1;  // the day that dateText_ is the text of
  std::string dateText_;
  std::string lastLineAsWritten_;
};

}  // namespace ravelo
