#include "records/record_file.h"

#include <optional>
#include <string>
#include <string_view>

#include "charset/graphemes.h"
#include "charset/romanize.h"
#include "console/console.h"
#include "records/search_keys_file.h"
#include "records/text_format.h"
#include "records/written_text.h"
#include "ui/palette.h"

namespace ravelo {

namespace {

// The records are written to a file without a name (kBuildFile; or, where the file system lacks
// those, a hidden locked one) that takes its name only when complete, so that an interrupted import
// never leaves a half-built record file that later runs would take as finished.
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

// Of a line cut at a number of bytes, the characters that are whole.
std::string_view WholeCharacters(std::string_view s) {
  size_t start = s.size();
  for (size_t back = 0; back < 4 && start > 0; ++back) {
    const auto b = uint8_t(s[start - 1]);
    if (b < 0x80) break;
    --start;
    if (b >= 0xC0) {  // the lead byte of the last character: is it whole?
      const size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
      return s.size() - start >= need ? s : s.substr(0, start);
    }
  }
  return s;
}

size_t CodePoints(std::string_view s) {
  size_t n = 0;
  for (char c : s) n += (uint8_t(c) & 0xC0) != 0x80;
  return n;
}

bool AllAscii(std::string_view s) {
  for (char c : s)
    if (uint8_t(c) >= 0x80) return false;
  return true;
}

void WriteRecord(Console& con, std::string_view text) {
  con.SetRecordText(kBuildFile, text);
  con.WriteNextRecord(kBuildFile);
}

// Each line becomes a record; a UTF-8 line (its BOM dropped) goes into code page 437 for it and is
// kept as written beside it, cut at 80 characters as the record is. SetRecordText cuts the record
// at the record length and pads it with blanks. The search keys are made of what the view shows:
// the line as written, or the record.
void CopyLines(Console& con, const TextFormat& format, WrittenTextWriter* written,
               SearchKeysWriter& keys) {
  std::string line, record, lineKeys;
  for (bool first = true; NextLine(con, format, line); first = false) {
    lineKeys.clear();
    if (!format.utf8) {
      WriteRecord(con, line);
      AppendRecordKeys(std::string_view(line).substr(0, kRecordLength), lineKeys);
      keys.Add(lineKeys);
      continue;
    }
    std::string_view text = line;
    if (first && format.startsWithBom && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    record = Utf8ToCp437(text, CharUse::kText, kRecordLength);
    WriteRecord(con, record);
    if (AllAscii(text)) {
      if (written) written->Add({});  // the record is the line as written
      AppendLineKeys(text.substr(0, kRecordLength), lineKeys);
    } else {
      text = WholeCharacters(text);
      // A line of at most 80 code points has at most 80 characters: no need to find them.
      if (CodePoints(text) > kRecordLength)
        text = text.substr(0, GraphemePrefix(text, kRecordLength));
      if (written) written->Add(text);
      AppendLineKeys(text, lineKeys);
    }
    keys.Add(lineKeys);
  }
}

}  // namespace

namespace {

// Printed on the screen, where a control byte would act and not show.
std::string FolderWords(std::string_view folder) {
  if (folder.empty()) return std::string(kCurrentDirectory);
  std::string words;
  for (char c : folder) words += (c >= ' ' && c < 127) ? c : '?';
  return words;
}

}  // namespace

namespace {

// A file of the import that cannot be opened stops the program with a message that names the
// file's folder and what could not be done, not only the service that failed.
template <class F>
void Doing(std::string_view what, std::string_view folder, F&& open) {
  try {
    open();
  } catch (const ConsoleError& e) {
    std::string place = folder.empty() ? std::string("the current folder") : FolderWords(folder);
    throw ConsoleError("cannot " + std::string(what) + " in " + place + ": " + e.Message(), "");
  }
}

}  // namespace

std::string MissingTextMessage(std::string_view folder) {
  return std::string(kMissingText) + FolderWords(folder);
}

std::string EmptyTextMessage(std::string_view folder) {
  return std::string(kSourceFileName) + " IN " + FolderWords(folder) + " IS EMPTY";
}

ImportResult RemoveLeftoversAndOpenRecordFile(Console& con, Rebuild rebuild,
                                              std::string_view folder) {
  con.RemoveLeftovers(kRecordFileName);
  con.RemoveLeftovers(kWrittenFileName);
  con.RemoveLeftovers(kKeysFileName);
  con.OpenRecordFile(kRecordFileName, kRecordFile, kRecordLength);
  if (rebuild == Rebuild::kAlways || con.FileLength(kRecordFile) == 0)
    return BuildRecordFile(con, folder);
  RenewStaleWrittenText(con, folder);
  return ImportResult::kReady;
}

void RenewStaleWrittenText(Console& con, std::string_view folder) {
  {
    WrittenText written(con);
    const WrittenState state = written.Open();
    if (written.Usable()) con.CloseFile(kWrittenFile);
    if (state != WrittenState::kStale) return;
  }
  // Built again from the text, when there is one and the folder may be written; otherwise the
  // records alone are browsed, romanized as they are.
  con.OpenRecordFile(kSourceFileName, kSourceFile);
  const bool text = con.FileLength(kSourceFile) > 0;
  con.CloseFile(kSourceFile);
  if (!text) return;
  try {
    BuildRecordFile(con, folder);
  } catch (const ConsoleError&) {
    for (int n : {kSourceFile, kBuildFile, kWrittenBuildFile}) {
      try {
        con.CloseFile(n);
      } catch (const ConsoleError&) {
      }
    }
  }
}

ImportResult BuildRecordFile(Console& con, std::string_view folder) {
  // Opened as a record file only to learn its length; a missing text file reads as empty.
  Doing("read RAVELO-D.TXT", folder, [&] { con.OpenRecordFile(kSourceFileName, kSourceFile); });
  if (con.FileLength(kSourceFile) == 0) {
    const bool missing = !con.FileExists(kSourceFile);
    con.Tone(kMissingTextHz, kMissingTextTicks);
    con.SetColors(kImportMessageColors.fg, kImportMessageColors.bg);
    con.PrintText(missing ? MissingTextMessage(folder) : EmptyTextMessage(folder));
    con.CloseFile();
    return missing ? ImportResult::kNoText : ImportResult::kEmptyText;
  }
  con.CloseFile(kSourceFile);
  Doing("read RAVELO-D.TXT", folder, [&] { con.OpenTextInput(kSourceFileName, kSourceFile); });

  con.SetColors(kImportBusyFg);
  con.PrintLine(kMaking);

  const TextFormat format = ScanTextFormat(con, kSourceFile);
  if (format.unixLineEnds) con.UseUnixLineEnds(kSourceFile);

  Doing("write the record file", folder,
        [&] { con.OpenTempRecordFile(kRecordFileName, kBuildFile, kRecordLength); });
  // The text as written is made beside the records, for a UTF-8 text; for another, only where a
  // file as written is there already, so that it says the text has none and is not taken as
  // stale.
  con.RemoveLeftovers(kWrittenFileName);
  bool keepWritten = format.utf8;
  if (!keepWritten) {
    con.OpenRecordFile(kWrittenFileName, kWrittenBuildFile, 1);
    keepWritten = con.Stamp(kWrittenBuildFile).has_value();
    con.CloseFile(kWrittenBuildFile);
  }
  std::optional<WrittenTextWriter> written;
  if (keepWritten) {
    con.OpenTempRecordFile(kWrittenFileName, kWrittenBuildFile, 1);
    written.emplace(con, format.utf8);
  }
  con.RemoveLeftovers(kKeysFileName);
  con.OpenTempRecordFile(kKeysFileName, kKeysBuildFile, 1);
  SearchKeysWriter keys(con);
  CopyLines(con, format, written ? &*written : nullptr, keys);
  // A text cut short or rewritten by another program while it was read would give a record
  // file of neither version: nothing is committed, and the next start imports it again.
  con.CheckTextUnchanged(kSourceFile);
  if (written) {
    // Bound to the record file as it will be named; committed first, so that an import stopped
    // between the two leaves a file as written that names no record file there, never a record
    // file with another one's text.
    written->Finish(*con.Stamp(kBuildFile));
    // Kept open, as the record file is: what is read is what was built, also where the folder
    // cannot be written and the files have no name.
    con.CommitFile(kWrittenBuildFile, kWrittenFile);
  }
  keys.Finish(*con.Stamp(kBuildFile));
  con.CommitFile(kKeysBuildFile, kKeysFile);
  con.CloseFile(kSourceFile);
  // File 1 was opened on the empty (or missing) file that the commit replaces: it becomes the
  // finished file itself, never the name opened again, which another program could have taken
  // by then (or which a read-only folder never gets).
  con.CommitFile(kBuildFile, kRecordFile);
  return ImportResult::kReady;
}

}  // namespace ravelo
