#include "records/record_file.h"

#include <string>
#include <string_view>

#include "charset/romanize.h"
#include "console/console.h"
#include "records/text_format.h"
#include "ui/palette.h"

namespace ravelo {

namespace {

constexpr int kSourceFile = 2;
// The records are written to a file without a name (or, where the file system lacks those, a
// hidden locked one) that takes its name only when complete, so that an interrupted import never
// leaves a half-built record file that later runs would take as finished.
constexpr int kBuildFile = 3;
constexpr int kMissingTextHz = 500;
constexpr double kMissingTextTicks = 1;

constexpr size_t kScanChunk = 1 << 16;
// The bytes of a UTF-8 line read before the romanization, which needs more than 80 of them to
// fill a record: up to four a character, and words whose romanization is shorter than they are.
// A line made of nothing but combining marks is cut at this point, not at 80 characters.
constexpr size_t kUtf8LineKeep = 4096;

constexpr std::string_view kMissingText = "YOU NEED A COPY OF RAVELO-D.TXT IN ";
constexpr std::string_view kCurrentDirectory = "THE CURRENT DIRECTORY";
constexpr const char* kMaking = "Making RAVELO-D.RND (a random access file) from RAVELO-D.TXT...";

// A first pass over the text in bounded pieces: its line ends and its character set are facts of
// the whole text, needed before its first line is read.
TextFormat ScanTextFormat(Console& con, int number) {
  TextFormatScanner scanner;
  int64_t offset = 0;
  while (!scanner.Done()) {
    const std::string chunk = con.ReadTextBytes(number, offset, kScanChunk);
    if (chunk.empty()) break;
    scanner.Feed(chunk);
    offset += int64_t(chunk.size());
  }
  return scanner.Result();
}

// The import streams: one line read, made a record and written at a time, and of a long line
// only what the record needs, so that its memory grows neither with the text nor with a line.
bool NextLine(Console& con, const TextFormat& format, std::string& line) {
  if (con.AtEndOfFile(kSourceFile)) return false;
  line = con.ReadTextLine(kSourceFile, format.utf8 ? kUtf8LineKeep : kRecordLength);
  return true;
}

// The record text a line becomes: a UTF-8 line in code page 437 (its BOM dropped). SetRecordText
// cuts it at the record length and pads it with blanks.
std::string_view RecordText(const TextFormat& format, std::string& line, bool first) {
  if (format.utf8) {
    std::string_view text = line;
    if (first && format.startsWithBom && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    line = Utf8ToCp437(text, CharUse::kText, kRecordLength);
  }
  return line;
}

void WriteRecord(Console& con, std::string_view text) {
  con.SetRecordText(kBuildFile, text);
  con.WriteNextRecord(kBuildFile);
}

void CopyLines(Console& con, const TextFormat& format) {
  std::string line;
  for (bool first = true; NextLine(con, format, line); first = false) {
    WriteRecord(con, RecordText(format, line, first));
  }
}

}  // namespace

std::string MissingTextMessage(std::string_view folder) {
  std::string message(kMissingText);
  if (folder.empty()) return message + std::string(kCurrentDirectory);
  // Printed on the screen, where a control byte would act and not show.
  for (char c : folder) message += (c >= ' ' && c < 127) ? c : '?';
  return message;
}

ImportResult RemoveLeftoversAndOpenRecordFile(Console& con, Rebuild rebuild,
                                              std::string_view folder) {
  con.RemoveLeftovers(kRecordFileName);
  con.OpenRecordFile(kRecordFileName, kRecordFile, kRecordLength);
  if (rebuild == Rebuild::kAlways || con.FileLength(kRecordFile) == 0)
    return BuildRecordFile(con, folder);
  return ImportResult::kReady;
}

ImportResult BuildRecordFile(Console& con, std::string_view folder) {
  // Opened as a record file only to learn its length; a missing text file reads as empty.
  con.OpenRecordFile(kSourceFileName, kSourceFile);
  if (con.FileLength(kSourceFile) == 0) {
    con.Tone(kMissingTextHz, kMissingTextTicks);
    con.SetColors(kImportMessageColors.fg, kImportMessageColors.bg);
    con.PrintText(MissingTextMessage(folder));
    con.CloseFile();
    return ImportResult::kNoText;
  }
  con.CloseFile(kSourceFile);
  con.OpenTextInput(kSourceFileName, kSourceFile);

  con.SetColors(kImportBusyFg);
  con.PrintLine(kMaking);

  const TextFormat format = ScanTextFormat(con, kSourceFile);
  if (format.unixLineEnds) con.UseUnixLineEnds(kSourceFile);

  con.OpenTempRecordFile(kRecordFileName, kBuildFile, kRecordLength);
  CopyLines(con, format);
  // A text cut short or rewritten by another program while it was read would give a record
  // file of neither version: nothing is committed, and the next start imports it again.
  con.CheckTextUnchanged(kSourceFile);
  con.CommitFile(kBuildFile);
  con.CloseFile(kSourceFile);

  // File 1 was opened on the empty (or missing) file that the commit replaced: open it on the
  // finished one.
  con.CloseFile(kRecordFile);
  con.OpenRecordFile(kRecordFileName, kRecordFile, kRecordLength);
  return ImportResult::kReady;
}

}  // namespace ravelo
