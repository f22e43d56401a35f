#include "output/append_block.h"

#include <string>
#include <string_view>

#include "console/console.h"
#include "output/saved_line.h"
#include "records/entry.h"
#include "records/written_text.h"
#include "ui/delay.h"
#include "ui/layout.h"
#include "ui/palette.h"
#include "ui/panel.h"

namespace ravelo {

namespace {

constexpr std::string_view kOutputName = "OUTPUT";
constexpr std::string_view kNotice = " APPENDING TEXT to file OUTPUT... ";
static_assert(kNotice.size() == 34);
constexpr int kNoticeRow = FaceRow(panels::kAppendNotice, 1);
constexpr int kNoticeCol = panels::kAppendNotice.left + 10;
constexpr double kNoticeMs = 1000;
// The short high tone that confirms F10.
constexpr int kToneHz = 1500;
constexpr double kToneTicks = 0.3;

void ShowNotice(Console& con, float delayFactor) {
  PopupPanel panel;
  OpenPanel(con, panel, panels::kAppendNotice);
  con.SetColors(kAppendNoticeColors.fg, kAppendNoticeColors.bg);
  con.MoveCursor(kNoticeRow, kNoticeCol);
  con.PrintLine(kNotice);
  Pause(con, delayFactor, kNoticeMs);
  ClosePanel(con, panel);
}

}  // namespace

void AppendBlock(Console& con, int64_t bottomLine, float delayFactor, WrittenText* written) {
  con.Tone(kToneHz, kToneTicks);
  ShowNotice(con, delayFactor);

  // The entry of the record above the bottom row: the bottom row's own, unless that row starts
  // the next one.
  const Entry entry = EntryHolding(con, bottomLine - 1);

  // An empty record file has no entry: OUTPUT is neither written nor made.
  if (!entry.Empty()) {
    con.OpenTextAppend(kOutputName, kOutputFile);
    for (int64_t r = entry.first; r < entry.end; ++r) {
      con.ReadRecord(kRecordFile, r);
      // In a UTF-8 locale a person reads OUTPUT as the screen showed it; otherwise it holds the
      // bytes.
      const bool utf8 = con.TextFilesInUtf8();
      std::string line;
      if (utf8 && written) written->Line(r, line);
      con.WriteTextLine(kOutputFile, SavedLine(con.RecordBuffer(kRecordFile), utf8, line));
    }
    con.CloseFile(kOutputFile);
  }

  con.ReadRecord(kRecordFile, bottomLine);
}

}  // namespace ravelo
