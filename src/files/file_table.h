// Files by number in one folder: record files with their buffer, text input, text append.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "files/file_stamp.h"
#include "files/folder.h"

namespace ravelo {

// The largest record length and the highest file number a program may use.
inline constexpr int kMaxRecordLength = 32767;
inline constexpr int kMaxFileNumber = 255;

// A record file. Record files are read where they lie, a window of records at a time, so that
// memory does not grow with the file; reads with pread, never a mapping, so a file cut short by
// another program only gives short reads.
struct RecordFile {
  int recordLength = 128;
  std::string buffer;
  int64_t lastRecord = 0;
  bool shortRead = false;
  int64_t size = 0;     // the file's length as last seen, records written included
  int64_t changed = 0;  // its modification time in ns as last seen
  std::string window;   // bytes [windowAt, windowAt + window.size()) as last read
  int64_t windowAt = 0;
  std::string pending;  // written records not yet on disk, from byte pendingAt
  int64_t pendingAt = 0;
  int64_t writtenBackTo = 0;  // of a file being built: what was sent on to the disk
  double lastSizeCheck = 0;   // steady seconds of the last look at the file's real size
  int readsSinceClock = 0;
  // A record file being built: its temporary file, and the name it takes when committed. Record
  // files opened by name are only read.
  bool building = false;
  TempFile temp;
  std::string finalEntry;
  // Built where the folder could not be written: browsed, but never given a name.
  bool unnamed = false;
};

// A text file being read, a chunk at a time: text[pos, end) is what is left of the chunk.
struct TextInput {
  std::string text;
  size_t pos = 0;
  size_t end = 0;
  bool unixLineEnds = false;  // each LF ends a line (a text without any CR)
  int64_t readTo = 0;         // the file offset after the chunk
  bool textEnded = false;     // the file's end or a Ctrl-Z is in the chunk
  bool atEndOfText = false;   // ... and it was a Ctrl-Z
  int64_t textLength = 0;     // the file's length when opened
  int64_t changed = 0;        // and its modification time in ns
};

// A text file appended to: the lines are kept until the file is closed, then written at once.
struct TextAppend {
  std::string out;
  int64_t originalSize = 0;
};

struct OpenFile {
  UniqueFd fd;        // none for a record file opened to read that does not exist: it reads empty
  std::string entry;  // its name in the folder
  std::variant<RecordFile, TextInput, TextAppend> kind;
};

// Reads up to size bytes of a record file from the start of record first; any thread may call it.
class RecordBytesReader {
 public:
  RecordBytesReader() = default;
  size_t Read(int64_t first, char* out, size_t size) const;

 private:
  friend class FileTable;
  RecordBytesReader(int fd, int recordLength) : fd_(fd), len_(recordLength) {}
  int fd_ = -1;
  int len_ = 1;
};

class FileTable {
 public:
  explicit FileTable(std::filesystem::path dir) : folder_(std::move(dir)) {}

  void OpenRecordFile(std::string_view name, int number, int length);
  void OpenTextInput(std::string_view name, int number);
  void OpenTextAppend(std::string_view name, int number);
  // A record file to build as file number, which takes name only when CommitFile finds it
  // complete, so that no half-built file ever has it. Any import's files (the record file and
  // whatever is built beside it) are made this way.
  void OpenTempRecordFile(std::string_view name, int number, int length);
  // Gives the built file its name and closes it; with keepAs, keeps that very file open to read as
  // file keepAs instead (closing what had that number), so that no one can swap another under the
  // name before it is read. In a folder that cannot be written the file keeps no name: it is
  // read through keepAs while the program runs and goes with it.
  void CommitFile(int number, std::optional<int> keepAs = std::nullopt);
  // Whether file number is a built file that has no name (see CommitFile).
  bool IsUnnamed(int number);
  // Whether file number is being built in another folder, since its own cannot be written: it
  // will never take its name.
  bool BuildsElsewhere(int number);
  // Whether a file built for name could take it (Folder::MayReplace).
  bool MayReplace(std::string_view name);
  // Whether another user's file holds name where we may not replace it (Folder::HeldByAnother).
  bool HeldByAnother(std::string_view name);
  // Whether open file number may be taken as made together with open file reference: in a folder
  // that others may write, only when one user owns both.
  bool SameMaker(int number, int reference);
  // Tests: runs right after a commit has named its file.
  void AfterNamingForTests(std::function<void()> f) { folder_.AfterNamingForTests(std::move(f)); }
  // Removes what killed imports of the files named left behind, whatever the case of the names.
  void RemoveLeftovers(std::initializer_list<std::string_view> names);
  // Removes the name of open file number, a damaged file read by it (Folder::RemoveIfStill); a
  // file without a name is left alone.
  void RemoveDamaged(int number);
  // Tests: temporary files as on a file system without unnamed files.
  void UseNamedTempFiles(bool on) { folder_.UseNamedTempFiles(on); }
  void CloseFile(std::optional<int> number);
  bool IsOpen(int number) const { return open_.count(number) != 0; }
  // False for a record file opened to read that does not exist (it reads as empty).
  bool FileExists(int number) { return Get(number, "FileExists").fd.valid(); }
  int64_t FileLength(int number);
  void ReadRecord(int number, int64_t n);
  void WriteNextRecord(int number);
  // Writes whole records after the last one written, as WriteNextRecord would one at a time.
  void WriteRecords(int number, std::string_view records);
  // Appends bytes to the end of a record file being built, whatever its record length.
  void AppendBytes(int number, std::string_view bytes);
  // The open file's stamp, what was written to it on disk first; nullopt for a file that does not
  // exist.
  std::optional<FileStamp> Stamp(int number);
  void SetRecordText(int number, std::string_view s);
  const std::string& RecordBuffer(int number);
  // Up to size bytes of the file from the start of record first, read afresh, for the scans; the
  // record buffer and the end-of-file state are left alone. Fewer bytes at the end of the file.
  size_t ReadRecordBytes(int number, int64_t first, char* out, size_t size);
  // A reader of the same bytes for the scan's other threads: it touches nothing of the table, so
  // several threads may read at once while the table goes on being used. Valid while the file
  // stays open. What it read is told to the table afterwards, in the scan's order, with
  // SawRecordBytes, as ReadRecordBytes tells it itself.
  RecordBytesReader SharedRecordReader(int number);
  void SawRecordBytes(int number, int64_t first, size_t got, size_t size);
  bool AtEndOfFile(int number);
  // A line of a text input; only its first keep bytes are held, the rest is read past.
  std::string ReadTextLine(int number, size_t keep = SIZE_MAX);
  // The same into line, whose memory serves again: an import reads millions of lines.
  void ReadTextLine(int number, std::string& line, size_t keep);
  void UseUnixLineEnds(int number);
  std::string ReadTextBytes(int number, int64_t offset, size_t count);
  // Stops the program when a text input read to its end is not the text it was when opened: it
  // ended short of the length it had then, or its length or modification time changed since.
  void CheckTextUnchanged(int number);
  void WriteTextLine(int number, std::string_view s);

 private:
  OpenFile& Get(int number, const char* where);
  // The open file number as a file of kind K; "Bad file mode" when it is another kind.
  template <class K>
  std::pair<OpenFile&, K&> As(int number, const char* where);
  void CheckNew(int number, const char* where);
  void Close(OpenFile& f, const char* where);

  Folder folder_;
  std::map<int, OpenFile> open_;
};

}  // namespace ravelo
