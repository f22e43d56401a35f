#include "records/record_file.h"

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/console.h"
#include "records/entry.h"
#include "records/import_lines.h"
#include "records/search_index.h"
#include "records/search_index_renew.h"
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
// the whole text, needed before its first line is read. The first piece found to hold UTF-8
// beyond ASCII is handed to onUtf8 at once, before the pass goes on.
template <class OnUtf8>
TextFormat ScanTextFormat(Console& con, int number, OnUtf8&& onUtf8) {
  TextFormatScanner scanner;
  int64_t offset = 0;
  bool told = false;
  while (!scanner.Done()) {
    const std::string chunk = con.ReadTextBytes(number, offset, kScanChunk);
    if (chunk.empty()) break;
    scanner.Feed(chunk);
    offset += int64_t(chunk.size());
    if (!told && scanner.Result().utf8) {
      told = true;
      onUtf8(chunk);
    }
  }
  return scanner.Result();
}

// Of a piece of the text, the whole lines that need the romanizers, at most `most` of them.
std::vector<std::string_view> RomanizedLines(std::string_view piece, size_t most) {
  std::vector<std::string_view> lines;
  for (size_t at = 0; lines.size() < most;) {
    const size_t end = piece.find('\n', at);
    if (end == std::string_view::npos) break;
    std::string_view l = piece.substr(at, end - at);
    if (l.ends_with('\r')) l.remove_suffix(1);
    if (NeedsRomanizing(l, true)) lines.push_back(l.substr(0, kUtf8LineKeep));
    at = end + 1;
  }
  return lines;
}

// The import streams: one line read, made a record and written at a time, and of a long line
// only what the record needs, so that its memory grows neither with the text nor with a line.
bool NextLine(Console& con, const TextFormat& format, std::string& line) {
  if (con.AtEndOfFile(kSourceFile)) return false;
  con.ReadTextLine(kSourceFile, line, format.utf8 ? kUtf8LineKeep : kRecordLength);
  return true;
}

// A record's text cut at the record length and padded with blanks, as SetRecordText makes it.
void AppendRecord(std::string& records, std::string_view text) {
  const size_t n = std::min(text.size(), size_t(kRecordLength));
  records.append(text.substr(0, n));
  records.append(size_t(kRecordLength) - n, ' ');
}

// Lines are taken a block at a time, of at most this many lines or bytes, so that the import's
// memory stays bounded whatever the text.
constexpr size_t kBlockLines = 8192;
// The size from which memory is mapped for itself, as malloc starts.
constexpr int kLargeAllocation = 128 << 10;
constexpr size_t kBlockBytes = size_t(2) << 20;
// A text of this size or more is worked on every core.
constexpr int64_t kHelpersFrom = 256 << 10;
// The lines the first helper makes its romanizers with while the text is still being read.
constexpr size_t kWarmLines = 256;
int ImportHelpersFor(int64_t textBytes) {
  return textBytes >= kHelpersFrom ? ImportHelpers() : 1;
}

// An import that takes longer than this shows how far it has got.
constexpr double kProgressAfter = 0.1;

// How far the import has got, as a percentage of the text's bytes, under the line that says it
// runs; nothing for an import that is over at once.
class ImportProgress {
 public:
  ImportProgress(Console& con, int64_t textBytes)
      : con_(con),
        total_(textBytes),
        start_(con.MonotonicSeconds()),
        row_(con.CursorRow()),
        col_(con.CursorCol()) {}

  void Read(int64_t bytes) {
    done_ += bytes;
    const double now = con_.MonotonicSeconds();
    if (now - start_ < kProgressAfter || now - shownAt_ < kProgressAfter) return;
    shownAt_ = now;
    // Lines cut at what a record keeps count less than they hold: never 100 before the end.
    Show(total_ > 0 ? std::min<int64_t>(99, done_ * 100 / total_) : 0);
  }

  void Finish() {
    if (shown_ >= 0) Show(100);
  }

 private:
  void Show(int64_t percent) {
    if (percent == shown_) return;
    shown_ = percent;
    con_.MoveCursor(row_, col_);
    std::string text = std::to_string(percent) + " % done";
    text.insert(0, 10 - text.size(), ' ');
    con_.PrintText(text);
    con_.MoveCursor(row_, col_);
    con_.Present();
  }

  Console& con_;
  int64_t total_, done_ = 0;
  double start_, shownAt_ = 0;
  int row_, col_;
  int64_t shown_ = -1;
};

// Lines read and not yet written: their bytes one after another, so that the lines made as they
// are written are read in order, not from a string each.
struct LineBlock {
  std::string text;
  std::vector<uint32_t> ends;  // of each line in text
  size_t count = 0;
  // The lines that need the romanizers: where they are in the block, and what they make.
  std::vector<uint32_t> romanizedAt;
  std::vector<ImportedLine> romanized;
  std::vector<ImportedLine*> toHelpers;

  std::string_view Line(size_t i) const {
    const uint32_t from = i == 0 ? 0 : ends[i - 1];
    return std::string_view(text).substr(from, ends[i] - from);
  }
};

// Each line becomes a record, its text as written and its keys beside it, written in their
// order. The lines that need the romanizers are worked on every core in a large text: the helpers
// work on one block while this process writes the one before it and reads the next.
void CopyLines(Console& con, const TextFormat& format, int64_t textBytes,
               std::optional<ImportWorkers>& workers, WrittenTextWriter* written,
               SearchKeysWriter& keys, SearchIndexWriter& index) {
  LineBlock blocks[2];
  std::string line, plainKeys, records;
  ImportProgress progress(con, textBytes);
  const int64_t lineEnd = format.unixLineEnds ? 1 : 2;
  bool first = true, more = true;
  // The index is made on a thread of its own from a copy of each block's keys, a line feed after
  // each, while this one goes on; its segments are written here once it is done with a block.
  index.KeepWrites();
  std::string indexKeys[2];
  // Which records of the block hold the entry mark, for the index, one byte each.
  std::string indexMarks[2];
  int indexTurn = 0;
  std::jthread indexer;
  auto indexed = [&] {
    if (!indexer.joinable()) return;
    indexer.join();
    index.WritePending();
  };
  auto write = [&](LineBlock& b) {
    records.clear();
    std::string& forIndex = indexKeys[indexTurn];
    std::string& marks = indexMarks[indexTurn];
    indexTurn ^= 1;
    forIndex.clear();
    marks.clear();
    size_t next = 0;  // of the romanized lines
    for (size_t i = 0; i < b.count; ++i) {
      std::string_view record = b.Line(i), asWritten, lineKeys;
      if (next < b.romanizedAt.size() && b.romanizedAt[next] == i) {
        const ImportedLine& l = b.romanized[next++];
        record = l.record;
        asWritten = l.written;
        lineKeys = l.keys;
      } else {
        plainKeys.clear();
        ImportPlainLine(record, format.utf8, plainKeys);
        lineKeys = plainKeys;
      }
      AppendRecord(records, record);
      marks += char(StartsEntry(record.substr(0, size_t(kRecordLength))));
      // A code page 437 text has no text as written: the file, where kept, says so.
      if (written && format.utf8) written->Add(asWritten);
      keys.Add(lineKeys);
      // A line feed in a key is a blank to the index, as in the keys file.
      const size_t at = forIndex.size();
      forIndex += lineKeys;
      if (std::memchr(lineKeys.data(), '\n', lineKeys.size()))
        std::replace(forIndex.begin() + long(at), forIndex.end(), '\n', ' ');
      forIndex += '\n';
    }
    con.WriteRecords(kBuildFile, records);
    indexed();
    indexer = std::jthread([&index, &forIndex, &marks] {
      size_t line = 0;
      for (size_t at = 0; at < forIndex.size(); ++line) {
        const size_t end = forIndex.find('\n', at);
        index.Add(std::string_view(forIndex).substr(at, end - at), marks[line] != 0);
        at = end + 1;
      }
    });
    progress.Read(int64_t(b.text.size()) + int64_t(b.count) * lineEnd);
    b.count = 0;
  };
  // The block the helpers have, to be written once the next is read.
  LineBlock* atHelpers = nullptr;
  for (int turn = 0; more; turn ^= 1) {
    LineBlock& b = blocks[turn];
    b.count = 0;
    b.text.clear();
    b.ends.clear();
    while (b.count < kBlockLines && b.text.size() < kBlockBytes &&
           (more = NextLine(con, format, line))) {
      std::string_view l = line;
      if (first && format.utf8 && format.startsWithBom && l.starts_with("\xEF\xBB\xBF"))
        l.remove_prefix(3);
      first = false;
      b.text += l;
      b.ends.push_back(uint32_t(b.text.size()));
      ++b.count;
    }
    b.romanizedAt.clear();
    for (size_t i = 0; i < b.count; ++i)
      if (NeedsRomanizing(b.Line(i), format.utf8)) b.romanizedAt.push_back(uint32_t(i));
    if (b.romanized.size() < b.romanizedAt.size()) b.romanized.resize(b.romanizedAt.size());
    b.toHelpers.clear();
    for (size_t k = 0; k < b.romanizedAt.size(); ++k) {
      b.romanized[k].line.assign(b.Line(b.romanizedAt[k]));
      b.toHelpers.push_back(&b.romanized[k]);
    }
    // The block the helpers are done with is written once they have this one, so that they work
    // while this process writes.
    LineBlock* done = atHelpers;
    atHelpers = nullptr;
    if (done) workers->Finish();
    if (b.toHelpers.empty()) {
      if (done) write(*done);
      write(b);
      continue;
    }
    // Only helpers romanize: this process, which goes on to browse, never holds the romanizers.
    // A small text takes one helper, a large one every core.
    if (!workers) {
      indexed();  // no other thread runs while the helpers are made
      workers.emplace(ImportHelpersFor(textBytes));
    }
    workers->Start(b.toHelpers, format.utf8);
    atHelpers = &b;
    if (done) write(*done);
  }
  if (atHelpers) {
    workers->Finish();
    write(*atHelpers);
  }
  indexed();
  progress.Finish();
  workers.reset();
  for (LineBlock& b : blocks) b = LineBlock{};
  line = plainKeys = records = {};
  for (std::string& k : indexKeys) k = {};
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
  con.RemoveLeftovers({kRecordFileName, kWrittenFileName, kKeysFileName, kIndexFileName});
  con.OpenRecordFile(kRecordFileName, kRecordFile, kRecordLength);
  if (rebuild == Rebuild::kAlways || con.FileLength(kRecordFile) == 0)
    return BuildRecordFile(con, folder);
  RenewCompanions(con, folder);
  return ImportResult::kReady;
}

namespace {

// Whether the folder of the record file may be written: an import there gives its files their
// names, where elsewhere they would be built anew, unnamed, at every start.
bool FolderMayBeWritten(Console& con) {
  con.OpenTempRecordFile(kRecordFileName, kBuildFile, kRecordLength);
  const bool here = !con.BuildsElsewhere(kBuildFile);
  con.CloseFile(kBuildFile);
  return here;
}

// What an import that failed or was given up left open goes, unnamed.
void CloseBuildFiles(Console& con) {
  for (int n : {kSourceFile, kBuildFile, kWrittenBuildFile, kKeysBuildFile, kIndexBuildFile}) {
    try {
      if (con.IsOpen(n)) con.CloseFile(n);
    } catch (const ConsoleError&) {
    }
  }
}

}  // namespace

namespace {

// The record file and its companions built again from the text, when there is one and the folder
// may be written; otherwise the records alone are browsed, romanized as they are.
void RebuildFromSameText(Console& con, std::string_view folder) {
  con.OpenRecordFile(kSourceFileName, kSourceFile);
  const bool text = con.FileLength(kSourceFile) > 0;
  const std::optional<FileStamp> textStamp = con.Stamp(kSourceFile);
  con.CloseFile(kSourceFile);
  if (!text) return;
  // The companions are made only from the text the record file was made from: one no newer than
  // it, with as many lines as it has records; and only where they will keep their names. A text
  // changed since is taken in by a rebuild the user asks for, never silently by a start.
  const std::optional<FileStamp> records = con.Stamp(kRecordFile);
  if (!records || !textStamp || textStamp->modified > records->modified) return;
  // A name another user's file holds would leave what the import made for it unnamed, and the
  // next start would find it missing and import again: every start a whole import's time.
  if (con.HeldByAnother(kWrittenFileName) || con.HeldByAnother(kKeysFileName)) return;
  if (!FolderMayBeWritten(con)) return;
  const int64_t sameLength = con.FileLength(kRecordFile);
  try {
    if (!BuildFromText(con, folder, sameLength)) CloseBuildFiles(con);
  } catch (const ConsoleError&) {
    CloseBuildFiles(con);
  }
}

}  // namespace

void RenewCompanions(Console& con, std::string_view folder) {
  {
    WrittenState written;
    {
      WrittenText text(con);
      written = text.Open();
      if (text.Usable()) con.CloseFile(kWrittenFile);
    }
    // No search keys: the record file was made before they were, or they were removed or
    // damaged. Keys that are whole serve the index's renewal as they stand: opening them checks
    // their whole table, which a start need not do twice.
    SearchKeys keys(con);
    const bool keysMissing = keys.Open() != KeysState::kUsable;
    if (written != WrittenState::kStale && !keysMissing) {
      RenewSearchIndex(con, keys);
      return;
    }
  }
  RebuildFromSameText(con, folder);
  RenewSearchIndex(con);
}

std::vector<std::string> HeldCompanionNames(Console& con) {
  std::vector<std::string> held;
  const std::pair<const char*, int> companions[] = {
      {kWrittenFileName, kWrittenFile}, {kKeysFileName, kKeysFile}, {kIndexFileName, kIndexFile}};
  // One this start's import made is kept open, unnamed, and serves the run.
  for (const auto& [name, number] : companions)
    if (!con.IsOpen(number) && con.HeldByAnother(name)) held.push_back(name);
  return held;
}

ImportResult BuildRecordFile(Console& con, std::string_view folder) {
  return *BuildFromText(con, folder, std::nullopt);
}

std::optional<ImportResult> BuildFromText(Console& con, std::string_view folder,
                                          std::optional<int64_t> sameLength) {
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
  const int64_t textBytes = con.FileLength(kSourceFile);
  con.CloseFile(kSourceFile);
  Doing("read RAVELO-D.TXT", folder, [&] { con.OpenTextInput(kSourceFileName, kSourceFile); });
  // The import's blocks and buffers are large: each is mapped on its own and given back when
  // freed, so that the heap of the process that goes on to browse is not left with their
  // remnants (malloc would otherwise raise this bound as they are freed and keep them).
  mallopt(M_MMAP_THRESHOLD, kLargeAllocation);

  con.SetColors(kImportBusyFg);
  con.PrintLine(kMaking);

  // Making the romanizers takes the first helper a good part of a second: it starts on them as
  // soon as the text shows it needs them, while this process reads on.
  std::optional<ImportWorkers> workers;
  const TextFormat format = ScanTextFormat(con, kSourceFile, [&](std::string_view piece) {
    workers.emplace(ImportHelpersFor(textBytes));
    workers->Warm(RomanizedLines(piece, kWarmLines));
  });
  // A code page 437 text whose first piece read as UTF-8 needs no romanizers after all.
  if (workers && !format.utf8) {
    workers->Stop();
    workers.reset();
  }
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
  con.RemoveLeftovers(kIndexFileName);
  con.OpenTempRecordFile(kIndexFileName, kIndexBuildFile, 1);
  SearchIndexWriter index(con);
  CopyLines(con, format, textBytes, workers, written ? &*written : nullptr, keys, index);
  // A text cut short or rewritten by another program while it was read would give a record
  // file of neither version: nothing is committed, and the next start imports it again.
  con.CheckTextUnchanged(kSourceFile);
  // Not the text the record file was made from: nothing is committed.
  if (sameLength && con.FileLength(kBuildFile) != *sameLength) return std::nullopt;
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
  index.Finish(*con.Stamp(kBuildFile));
  con.CommitFile(kIndexBuildFile, kIndexFile);
  con.CloseFile(kSourceFile);
  // File 1 was opened on the empty (or missing) file that the commit replaces: it becomes the
  // finished file itself, never the name opened again, which another program could have taken
  // by then (or which a read-only folder never gets).
  con.CommitFile(kBuildFile, kRecordFile);
  // What the import held goes back to the system, so that browsing after a large import holds no
  // more than after a small one.
  malloc_trim(0);
  return ImportResult::kReady;
}

}  // namespace ravelo
