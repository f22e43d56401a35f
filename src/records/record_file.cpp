#include "records/record_file.h"

#include <string>

namespace ravelo {

namespace {

constexpr int kSourceFile = 2;
// The records are written under a temporary name, so that an interrupted import never leaves a
// half-built record file that later runs would take as finished.
constexpr int kBuildFile = 3;
constexpr int kMissingTextHz = 500;
constexpr double kMissingTextTicks = 1;
constexpr int kMessageColor = 15;  // bright white on black
constexpr int kMakingColor = 31;   // the same, blinking, until the intro clears the screen

constexpr const char* kMissingText = "YOU NEED A COPY OF RAVELO-D.TXT IN THE CURRENT DIRECTORY";
constexpr const char* kMaking = "Making RAVELO-D.RND (a random access file) from RAVELO-D.TXT...";

}  // namespace

ImportResult OpenRecordFileForStart(Console& con) {
  con.OpenRecordFile(kRecordFileName, kRecordFile, kRecordLength);
  if (con.FileLength(kRecordFile) == 0) return BuildRecordFile(con);
  return ImportResult::kReady;
}

ImportResult BuildRecordFile(Console& con) {
  // Opened as a record file only to learn its length; a missing text file is created empty.
  con.OpenRecordFile(kSourceFileName, kSourceFile);
  if (con.FileLength(kSourceFile) == 0) {
    con.Tone(kMissingTextHz, kMissingTextTicks);
    con.SetColors(kMessageColor, 0);
    con.PrintText(kMissingText);
    con.CloseFile();
    return ImportResult::kNoText;
  }
  con.CloseFile(kSourceFile);
  con.OpenTextInput(kSourceFileName, kSourceFile);

  con.SetColors(kMakingColor);
  con.PrintLine(kMaking);

  con.OpenTempRecordFile(kRecordFileName, kBuildFile, kRecordLength);
  while (!con.AtEndOfFile(kSourceFile)) {
    const std::string line = con.ReadTextLine(kSourceFile);
    con.SetRecordText(kBuildFile, line);
    con.WriteNextRecord(kBuildFile);
  }
  con.CommitFile(kBuildFile);
  con.CloseFile(kSourceFile);

  // File 1 was opened on the empty file that the commit replaced: open it on the finished one.
  con.CloseFile(kRecordFile);
  con.OpenRecordFile(kRecordFileName, kRecordFile, kRecordLength);
  return ImportResult::kReady;
}

}  // namespace ravelo
