// Files by number in one folder: record files with their buffer, text input, text append.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ravelo {

struct OpenFile {
  enum class Kind { kRecord, kTextInput, kTextAppend };
  Kind kind = Kind::kRecord;
  int fd = -1;
  std::filesystem::path path;

  // Record files. The content is mirrored in memory: the record file is read far more often than
  // written, and a search reads every record twice.
  int recordLength = 128;
  std::string buffer;
  int64_t lastRecord = 0;
  bool shortRead = false;
  std::string content;
  // Bytes [unwrittenFrom, unwrittenTo) of content are written records not yet on disk.
  size_t unwrittenFrom = 0, unwrittenTo = 0;
  double lastSizeCheck = 0;  // steady seconds of the last look at the file's real size
  int readsSinceClock = 0;
  std::filesystem::path finalPath;  // temporary files: the name they take when committed

  // Text input.
  std::string text;
  size_t pos = 0;
  size_t end = 0;
  bool unixLineEnds = false;  // each LF ends a line (a text without any CR)

  // Text append.
  std::string out;
  int64_t originalSize = 0;
};

class FileTable {
 public:
  explicit FileTable(std::filesystem::path dir) : dir_(std::move(dir)) {}
  ~FileTable();

  // The file in our folder that name means: an exact match, else one whose name differs only in
  // the case of its letters, else a new file under name as given.
  std::filesystem::path Resolve(std::string_view name) const;

  void OpenRecordFile(std::string_view name, int number, int length);
  void OpenTextInput(std::string_view name, int number);
  void OpenTextAppend(std::string_view name, int number);
  void OpenTempRecordFile(std::string_view name, int number, int length);
  void CommitFile(int number);
  void CloseFile(std::optional<int> number);
  int64_t FileLength(int number);
  void ReadRecord(int number, int64_t n);
  void WriteNextRecord(int number);
  void SetRecordText(int number, std::string_view s);
  const std::string& RecordBuffer(int number);
  bool AtEndOfFile(int number);
  std::string ReadTextLine(int number);
  void UseUnixLineEnds(int number);
  std::string ReadTextBytes(int number, int64_t offset, size_t count);
  void WriteTextLine(int number, std::string_view s);

 private:
  OpenFile& Get(int number, const char* where);
  OpenFile& Record(int number, const char* where);
  void CheckNew(int number, const char* where);
  void FlushRecords(OpenFile& f, const char* where);
  void RefreshIfChanged(OpenFile& f);
  void FlushText(OpenFile& f, const char* where);
  void Close(OpenFile& f, const char* where);

  std::filesystem::path dir_;
  std::map<int, OpenFile> open_;
};

// The path of a temporary file that is being written, so that a signal handler can remove it.
const char* PendingTempPath();

}  // namespace ravelo
