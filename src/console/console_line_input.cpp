// The console's line input: a prompt's line drawn, as bytes or as written, and edited from keys.
#include <algorithm>
#include <string>

#include "charset/cp437.h"
#include "charset/romanize.h"
#include "console/console.h"
#include "console/keys.h"
#include "console/written_cells.h"

namespace ravelo {

void Console::DrawLine(const LineState& line, LinePlace& at) {
  // Rows that scrolled away since the line was last drawn carry its start up with them.
  auto follow = [&]() {
    at.row = std::max(1, at.row - int(scrolls_ - at.scrolls));
    at.scrolls = scrolls_;
  };
  follow();
  row_ = at.row;
  col_ = at.col;
  Touch();
  if (backend_.Utf8Locale()) {
    DrawLineAsWritten(line, at);
    follow();
    return;
  }
  const std::string& text = line.text;
  const size_t draw = std::max(at.shown, text.size());
  for (size_t i = 0; i < draw; ++i) {
    const char c = i < text.size() ? text[i] : ' ';
    Put(uint8_t(c == kUnmatchable ? '?' : c));
  }
  at.shown = text.size();
  follow();
  const size_t pos = line.cursor;
  const int64_t t = int64_t(at.row - 1) * kCols + (at.col - 1) + int64_t(pos);
  if (pos > 0 && pos == text.size() && t % kCols == 0) {
    row_ = int(t / kCols);  // just behind a character in column 80: pending
    col_ = kCols + 1;
  } else {
    row_ = int(t / kCols) + 1;
    col_ = int(t % kCols) + 1;
  }
  row_ = std::clamp(row_, 1, Rows());
}

// The line as typed, a character a cell and a wide one in two, wrapping as text does; a wide
// character that would end in column 81 starts the next row. The cursor goes before the
// character it stands on.
void Console::DrawLineAsWritten(const LineState& line, LinePlace& at) {
  std::string utf8;
  size_t cursorByte = 0;
  for (size_t i = 0; i < line.chars.size(); ++i) {
    if (i == line.at) cursorByte = utf8.size();
    cp437::AppendUtf8(utf8, line.chars[i]);
  }
  if (line.at >= line.chars.size()) cursorByte = utf8.size();
  static thread_local std::vector<WrittenCell> cells;
  SplitWritten(utf8, cells);
  size_t drawn = 0;  // columns
  int cursorRow = row_, cursorCol = col_;
  int64_t scrollsAtCursor = scrolls_;
  bool cursorSet = false;
  auto put = [&](const WrittenCell& c) {
    if (c.width == 2 && col_ == kCols) {
      Put(' ');
      ++drawn;
    }
    if (col_ > kCols) LineEnd();
    if (c.kind == WrittenCell::Kind::kByte)
      Put(c.byte);
    else if (c.kind == WrittenCell::Kind::kText)
      PutWritten(c.bytes, c.width);
    else if (c.kind == WrittenCell::Kind::kLoneMarks)
      PutWritten(std::string(kMarkBase) + std::string(c.bytes), 1);
    else
      PutWritten(kUnshowableMark, 1);
    drawn += c.width;
  };
  for (const WrittenCell& c : cells) {
    if (c.width == 0) continue;
    if (!cursorSet && c.begin >= cursorByte) {
      if (col_ > kCols || (c.width == 2 && col_ == kCols)) {
        cursorRow = row_ + 1;
        cursorCol = 1;
      } else {
        cursorRow = row_;
        cursorCol = col_;
      }
      scrollsAtCursor = scrolls_;
      cursorSet = true;
    }
    put(c);
  }
  if (!cursorSet) {
    cursorRow = row_;
    cursorCol = col_;  // behind the last character; column 81 is pending
    scrollsAtCursor = scrolls_;
  }
  // Blanks over what a longer line drew before.
  for (size_t i = drawn; i < at.shown; ++i) Put(' ');
  at.shown = drawn;
  // Scrolling after the cursor's place was found moved its row up with the text.
  cursorRow -= int(scrolls_ - scrollsAtCursor);
  row_ = std::clamp(cursorRow, 1, Rows());
  col_ = cursorCol;
}

std::string Console::EditLine(bool withHistory, LineWatch* watch) {
  LineState line;
  LinePlace at{row_, col_, scrolls_, 0};
  HistoryWalk walk(history_);
  bool working = watch != nullptr;
  if (watch) {
    watch->Changed(line.text);
    watch->ChangedAsWritten(LineAsWritten(line));
  }
  auto changed = [&]() {
    if (!watch) return;
    watch->Changed(line.text);
    watch->ChangedAsWritten(LineAsWritten(line));
    working = true;
  };
  for (;;) {
    std::string key;
    if (working) {
      // A key that waits goes first; the work goes on only while none does.
      key = KeyWaiting();
      if (key.empty()) {
        const int row = row_, col = col_, fg = fg_, bg = bg_;
        working = watch->Work();
        row_ = row;
        col_ = col;
        fg_ = fg;
        bg_ = bg;
        Touch();
        continue;
      }
    } else {
      key = PollKey();
    }
    if (withHistory && (key == key::kUp || key == key::kDown)) {
      std::string recalled;
      // The history keeps the lines as written, so that a text typed in another script comes
      // back as typed and not as its romanization.
      if (key == key::kUp ? walk.Older(LineAsWritten(line), recalled) : walk.Newer(recalled)) {
        SetLineWritten(line, recalled);
        DrawLine(line, at);
        changed();
      }
      continue;
    }
    switch (EditLineKey(line, key)) {
      case LineOutcome::kNone:
        break;
      case LineOutcome::kRedraw:
        DrawLine(line, at);
        changed();
        break;
      case LineOutcome::kFull:
        backend_.Bell();
        break;
      case LineOutcome::kBreak:
        throw ConsoleError(msg::kBreak, "");
      case LineOutcome::kEnter:
        LineEnd();
        lastLineAsWritten_ = LineAsWritten(line);
        if (withHistory) history_.Add(lastLineAsWritten_);
        return line.text;
    }
  }
}

std::string Console::ReadLine(std::string_view prompt) {
  PrintText(prompt);
  return EditLine(true);
}

std::string Console::ReadLine(std::string_view prompt, LineWatch& watch) {
  PrintText(prompt);
  return EditLine(true, &watch);
}

std::string Console::AskLine(std::string_view prompt) {
  for (;;) {
    PrintText(std::string(prompt) + "? ");
    std::string answer = EditLine(false);
    if (!NeedsRedo(answer)) return answer;
    PrintLine("Redo from start");
  }
}

}  // namespace ravelo
