#include "output/append_block.h"

#include <string>
#include <string_view>

#include "console/console.h"
#include "output/saved_line.h"
#include "ui/delay.h"
#include "ui/layout.h"
#include "ui/palette.h"
#include "ui/panel.h"

namespace ravelo {

namespace {

constexpr int kOutputFile = 2;
constexpr std::string_view kOutputName = "OUTPUT";
constexpr std::string_view kNotice = " APPENDING TEXT to file OUTPUT... ";
static_assert(kNotice.size() == 34);
constexpr int kNoticeRow = 11, kNoticeCol = 20;
constexpr double kNoticeMs = 1000;
// The short high tone that confirms F10.
constexpr int kToneHz = 1500;
constexpr double kToneTicks = 0.3;

bool HoldsEntryStart(const std::string& record) {
  return record.find(kEntryMark) != std::string::npos;
}

bool ReadHoldsEntryStart(Console& con, int64_t n) {
  con.ReadRecord(kRecordFile, n);
  return HoldsEntryStart(con.RecordBuffer(kRecordFile));
}

void ShowNotice(Console& con, float delayFactor) {
  PopupPanel panel;
  OpenPanel(con, panel, panels::kAppendNotice);
  con.SetColors(kAppendNoticeColors.fg, kAppendNoticeColors.bg);
  con.MoveCursor(kNoticeRow, kNoticeCol);
  con.PrintLine(kNotice);
  Pause(con, delayFactor, kNoticeMs);
  ClosePanel(con, panel);
}

// The nearest record above bottomLine that starts an entry; 1 when none does.
int64_t StartRecord(Console& con, int64_t bottomLine) {
  int64_t s = bottomLine;
  while (s > 1) {
    --s;
    if (ReadHoldsEntryStart(con, s)) break;
  }
  return s;
}

// One past the block's last record: the first entry start from bottomLine on, or one past the
// file's last record. The search also stops once it reaches or passes the last record, since the
// view can lie past the end of the file, where no entry start will ever come.
int64_t EndRecord(Console& con, int64_t bottomLine) {
  const int64_t lastRecord = con.FileLength(kRecordFile) / kRecordLength;
  int64_t e = bottomLine;
  for (;;) {
    if (ReadHoldsEntryStart(con, e)) return e;
    if (e >= lastRecord) return lastRecord + 1;
    ++e;
  }
}

}  // namespace

void AppendBlock(Console& con, int64_t bottomLine, float delayFactor) {
  con.Tone(kToneHz, kToneTicks);
  ShowNotice(con, delayFactor);

  const int64_t s = StartRecord(con, bottomLine);
  const int64_t e = EndRecord(con, bottomLine);

  // An empty record file has no entry: OUTPUT is neither written nor made.
  if (s < e) {
    con.OpenTextAppend(kOutputName, kOutputFile);
    for (int64_t r = s; r < e; ++r) {
      con.ReadRecord(kRecordFile, r);
      // In a UTF-8 locale a person reads OUTPUT as the screen showed it; otherwise it holds the
      // bytes.
      con.WriteTextLine(kOutputFile,
                        SavedLine(con.RecordBuffer(kRecordFile), con.TextFilesInUtf8()));
    }
    con.CloseFile(kOutputFile);
  }

  con.ReadRecord(kRecordFile, bottomLine);
}

}  // namespace ravelo
