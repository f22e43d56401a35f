#include "files/file_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "console/keys.h"
#include "files/service_error.h"

namespace ravelo {

namespace {

constexpr size_t kWriteChunk = 1 << 16;
// The bytes kept of a record file around the last read, and of a text file being read.
constexpr size_t kWindowBytes = 1 << 16;
constexpr size_t kTextChunk = 1 << 16;
// How often a read looks whether another program changed the record file's length.
constexpr double kSizeCheckSeconds = 0.1;
constexpr int kReadsPerClockLook = 16;

char g_tempPath[4096];

double SteadyNow() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void WriteAll(int fd, const char* data, size_t size, off_t offset, bool positioned,
              const char* where) {
  while (size > 0) {
    ssize_t n = positioned ? ::pwrite(fd, data, size, offset) : ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      FailWithErrno(errno, where);
    }
    if (n == 0) FailWithErrno(ENOSPC, where);
    data += n;
    size -= size_t(n);
    offset += n;
  }
}

// Reads up to size bytes at offset; fewer only at the end of the file.
size_t ReadAt(int fd, char* out, size_t size, int64_t offset, const char* where) {
  if (fd < 0) return 0;  // a missing file reads as empty
  size_t got = 0;
  while (got < size) {
    ssize_t n = ::pread(fd, out + got, size - got, off_t(offset + int64_t(got)));
    if (n < 0) {
      if (errno == EINTR) continue;
      FailWithErrno(errno, where);
    }
    if (n == 0) break;
    got += size_t(n);
  }
  return got;
}

int64_t ChangeTime(const struct stat& st) {
  return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// fsync that tolerates files that cannot be synced (pipes, /dev/full and the like).
void SyncFd(int fd, const char* where) {
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
    FailWithErrno(errno, where);
}

}  // namespace

const char* PendingTempPath() {
  return g_tempPath;
}

FileTable::~FileTable() {
  for (auto& [number, f] : open_) {
    if (f.building) ForgetTemp(f);
    if (f.fd >= 0) ::close(f.fd);
  }
}

// A file being built that will not be committed: it goes, name and all.
void FileTable::ForgetTemp(OpenFile& f) {
  f.fd = -1;
  f.pending.clear();
  f.building = false;
  folder_.Discard(f.temp);
  g_tempPath[0] = 0;
}

void FileTable::RemoveLeftovers(std::string_view name) {
  folder_.RemoveLeftovers(folder_.Resolve(name));
}

void FileTable::CheckNew(int number, const char* where) {
  if (number < 1 || number > 255) throw ConsoleError(msg::kBadFileNumber, where);
  if (open_.count(number)) throw ConsoleError("File already open", where);
}

OpenFile& FileTable::Get(int number, const char* where) {
  auto it = open_.find(number);
  if (it == open_.end()) throw ConsoleError(msg::kBadFileNumber, where);
  return it->second;
}

OpenFile& FileTable::Record(int number, const char* where) {
  OpenFile& f = Get(number, where);
  if (f.kind != OpenFile::Kind::kRecord) throw ConsoleError(msg::kBadFileMode, where);
  return f;
}

void FileTable::OpenRecordFile(std::string_view name, int number, int length) {
  const char* where = "OpenRecordFile";
  CheckNew(number, where);
  if (length < 1 || length > 32767) throw ConsoleError(msg::kIllegalFunctionCall, where);
  OpenFile f;
  f.kind = OpenFile::Kind::kRecord;
  f.entry = folder_.Resolve(name);
  f.fd = folder_.OpenToRead(f.entry, where);
  f.recordLength = length;
  f.buffer.assign(size_t(length), ' ');
  struct stat st {};
  if (f.fd >= 0 && ::fstat(f.fd, &st) != 0) {  // no file: it reads as empty
    const int err = errno;
    ::close(f.fd);
    FailWithErrno(err, where);
  }
  f.size = st.st_size;
  f.changed = ChangeTime(st);
  f.lastSizeCheck = SteadyNow();
  open_.emplace(number, std::move(f));
}

void FileTable::OpenTempRecordFile(std::string_view name, int number, int length) {
  const char* where = "OpenRecordFile";
  CheckNew(number, where);
  if (length < 1 || length > 32767) throw ConsoleError(msg::kIllegalFunctionCall, where);
  OpenFile f;
  f.kind = OpenFile::Kind::kRecord;
  f.finalEntry = folder_.Resolve(name);
  // A new file like any other (0666 less the umask): nothing is taken from the file it replaces.
  f.temp = folder_.CreateTemp(f.finalEntry, where);
  f.fd = f.temp.fd;
  f.building = true;
  f.entry = f.temp.name;
  f.recordLength = length;
  f.buffer.assign(size_t(length), ' ');
  if (!f.temp.name.empty()) {
    std::strncpy(g_tempPath, folder_.PathOf(f.temp.name).c_str(), sizeof g_tempPath - 1);
  }
  open_.emplace(number, std::move(f));
}

void FileTable::CommitFile(int number) {
  const char* where = "CommitFile";
  OpenFile& f = Record(number, where);
  if (!f.building) throw ConsoleError(msg::kBadFileMode, where);
  try {
    FlushRecords(f, where);
    SyncFd(f.fd, where);
    f.fd = -1;  // the folder closes it
    folder_.Commit(f.temp, f.finalEntry, where);
  } catch (...) {
    ForgetTemp(f);
    open_.erase(number);
    throw;
  }
  g_tempPath[0] = 0;
  open_.erase(number);
}

void FileTable::OpenTextInput(std::string_view name, int number) {
  const char* where = "OpenTextInput";
  CheckNew(number, where);
  OpenFile f;
  f.kind = OpenFile::Kind::kTextInput;
  f.entry = folder_.Resolve(name);
  f.fd = folder_.OpenToRead(f.entry, where);
  if (f.fd < 0) FailWithErrno(ENOENT, where);
  struct stat st {};
  if (::fstat(f.fd, &st) == 0) f.textLength = st.st_size;
  open_.emplace(number, std::move(f));
}

void FileTable::OpenTextAppend(std::string_view name, int number) {
  const char* where = "OpenTextAppend";
  CheckNew(number, where);
  OpenFile f;
  f.kind = OpenFile::Kind::kTextAppend;
  f.entry = folder_.Resolve(name);
  f.fd = folder_.OpenToAppend(f.entry, where);
  struct stat st {};
  if (::fstat(f.fd, &st) == 0) f.originalSize = st.st_size;
  open_.emplace(number, std::move(f));
}

void FileTable::FlushRecords(OpenFile& f, const char* where) {
  if (f.pending.empty()) return;
  std::string data;
  data.swap(f.pending);  // a failed write is not tried again on close
  WriteAll(f.fd, data.data(), data.size(), off_t(f.pendingAt), true, where);
  data.clear();
  data.swap(f.pending);  // keeps its capacity for the next records
}

void FileTable::FlushText(OpenFile& f, const char* where) {
  if (f.out.empty()) return;
  WriteAll(f.fd, f.out.data(), f.out.size(), 0, false, where);
  f.out.clear();
}

void FileTable::Close(OpenFile& f, const char* where) {
  try {
    if (f.kind == OpenFile::Kind::kTextAppend) {
      FlushText(f, where);
      SyncFd(f.fd, where);
    } else if (f.kind == OpenFile::Kind::kRecord) {
      FlushRecords(f, where);
    }
    int fd = f.fd;
    f.fd = -1;
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) FailWithErrno(errno, where);
  } catch (...) {
    if (f.kind == OpenFile::Kind::kTextAppend) {
      // Take back a partly written block: the file keeps only what it held before. Once closed,
      // it is opened again only where that follows no link.
      int fd = f.fd >= 0 ? f.fd : folder_.ReopenToWrite(f.entry);
      if (fd >= 0 && ::ftruncate(fd, off_t(f.originalSize)) != 0) { /* a device: nothing to take */
      }
      if (fd >= 0 && fd != f.fd) ::close(fd);
    }
    if (f.fd >= 0) ::close(f.fd);
    f.fd = -1;
    throw;
  }
}

void FileTable::CloseFile(std::optional<int> number) {
  const char* where = "CloseFile";
  if (number) {
    OpenFile& f = Get(*number, where);
    if (f.building) ForgetTemp(f);
    struct Eraser {
      std::map<int, OpenFile>& m;
      int n;
      ~Eraser() { m.erase(n); }
    } eraser{open_, *number};
    Close(f, where);
    return;
  }
  std::exception_ptr first;
  for (auto& [n, f] : open_) {
    if (f.building) ForgetTemp(f);
    try {
      Close(f, where);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  open_.clear();
  if (first) std::rethrow_exception(first);
}

int64_t FileTable::FileLength(int number) {
  OpenFile& f = Get(number, "FileLength");
  if (f.kind == OpenFile::Kind::kRecord) {
    RefreshIfChanged(f);
    return f.size;
  }
  if (f.kind == OpenFile::Kind::kTextInput) return f.textLength;
  return f.originalSize + int64_t(f.out.size());
}

void FileTable::RefreshIfChanged(OpenFile& f) {
  if (f.building || f.fd < 0) return;  // we are the writer, or there is no file
  // Reading the clock costs more than a record read: look at it every few reads only (a redraw
  // of the view still looks at least once).
  if (++f.readsSinceClock < kReadsPerClockLook) return;
  f.readsSinceClock = 0;
  double now = SteadyNow();
  if (now - f.lastSizeCheck < kSizeCheckSeconds) return;
  f.lastSizeCheck = now;
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) return;
  if (st.st_size != f.size || ChangeTime(st) != f.changed) {
    f.size = st.st_size;
    f.changed = ChangeTime(st);
    f.window.clear();
  }
}

// What a read of asked bytes at offset that got got bytes tells of the file's length now.
void FileTable::SawEnd(OpenFile& f, int64_t offset, size_t got, size_t asked) {
  const int64_t reached = offset + int64_t(got);
  if (got == asked) {
    f.size = std::max(f.size, reached);
  } else if (got > 0) {
    f.size = reached;
  } else if (f.size > offset) {  // nothing from offset on: the file shrank, to where we ask
    struct stat st {};
    f.size = ::fstat(f.fd, &st) == 0 ? std::min<int64_t>(st.st_size, offset) : offset;
  }
}

// Reads the window of whole records that holds offset. A short read is the file's end as it is
// now, whatever an earlier look at its length said.
void FileTable::FillWindow(OpenFile& f, int64_t offset) {
  const size_t len = size_t(f.recordLength);
  const size_t bytes = std::max<size_t>(1, kWindowBytes / len) * len;
  f.windowAt = offset - offset % int64_t(bytes);
  f.window.resize(bytes);
  const size_t got = ReadAt(f.fd, f.window.data(), bytes, f.windowAt, "ReadRecord");
  f.window.resize(got);
  SawEnd(f, f.windowAt, got, bytes);
}

void FileTable::ReadRecord(int number, int64_t n) {
  OpenFile& f = Record(number, "ReadRecord");
  if (n < 1) throw ConsoleError(msg::kBadRecordNumber, "ReadRecord");
  FlushRecords(f, "ReadRecord");
  RefreshIfChanged(f);
  const size_t len = size_t(f.recordLength);
  const int64_t offset = (n - 1) * int64_t(len);
  const int64_t windowEnd = f.windowAt + int64_t(f.window.size());
  if (offset < f.windowAt || offset + int64_t(len) > windowEnd) FillWindow(f, offset);
  size_t have = 0;
  const int64_t inWindow = offset - f.windowAt;
  if (inWindow >= 0 && inWindow < int64_t(f.window.size())) {
    have = std::min(len, f.window.size() - size_t(inWindow));
    f.buffer.replace(0, have, f.window, size_t(inWindow), have);
  }
  if (have < len) f.buffer.replace(have, len - have, len - have, '\0');
  f.shortRead = have < len;
  f.lastRecord = n;
}

size_t FileTable::ReadRecordBytes(int number, int64_t first, char* out, size_t size) {
  const char* where = "ReadRecord";
  OpenFile& f = Record(number, where);
  if (first < 1) throw ConsoleError(msg::kBadRecordNumber, where);
  FlushRecords(f, where);
  const int64_t offset = (first - 1) * int64_t(f.recordLength);
  const size_t got = ReadAt(f.fd, out, size, offset, where);
  const int64_t before = f.size;
  SawEnd(f, offset, got, size);
  if (f.size != before) f.window.clear();  // another program changed the file
  return got;
}

void FileTable::WriteNextRecord(int number) {
  const char* where = "WriteNextRecord";
  OpenFile& f = Record(number, where);
  if (!f.building) throw ConsoleError(msg::kBadFileMode, where);
  const int64_t offset = f.lastRecord * int64_t(f.recordLength);
  if (!f.pending.empty() && f.pendingAt + int64_t(f.pending.size()) != offset) {
    FlushRecords(f, where);
  }
  if (f.pending.empty()) f.pendingAt = offset;
  f.pending.append(f.buffer);
  f.window.clear();
  f.size = std::max(f.size, offset + int64_t(f.recordLength));
  f.lastRecord += 1;
  f.shortRead = false;
  if (f.pending.size() >= kWriteChunk) FlushRecords(f, where);
}

void FileTable::SetRecordText(int number, std::string_view s) {
  OpenFile& f = Record(number, "SetRecordText");
  const size_t len = f.buffer.size();
  const size_t n = std::min(len, s.size());
  f.buffer.replace(0, n, s.data(), n);
  if (n < len) f.buffer.replace(n, len - n, len - n, ' ');
}

const std::string& FileTable::RecordBuffer(int number) {
  return Record(number, "RecordBuffer").buffer;
}

bool FileTable::AtEndOfFile(int number) {
  OpenFile& f = Get(number, "AtEndOfFile");
  switch (f.kind) {
    case OpenFile::Kind::kRecord:
      return f.shortRead;
    case OpenFile::Kind::kTextInput:
      return !FillText(f, "AtEndOfFile");
    case OpenFile::Kind::kTextAppend:
      break;
  }
  throw ConsoleError(msg::kBadFileMode, "AtEndOfFile");
}

// Makes sure that text[pos, end) holds something, reading the next chunk when it is used up;
// false once the text has ended (the file's end or a Ctrl-Z).
bool FileTable::FillText(OpenFile& f, const char* where) {
  if (f.pos < f.end) return true;
  if (f.textEnded) return false;
  f.text.resize(kTextChunk);
  const size_t got = ReadAt(f.fd, f.text.data(), kTextChunk, f.readTo, where);
  f.readTo += int64_t(got);
  f.pos = 0;
  f.end = got;
  if (const void* z = std::memchr(f.text.data(), ctrl::kEndOfText, got)) {
    f.end = size_t(static_cast<const char*>(z) - f.text.data());
    f.textEnded = true;
  }
  if (got < kTextChunk) f.textEnded = true;
  return f.pos < f.end;
}

// A text without any CR: each LF ends a line, NULs are dropped.
std::string FileTable::ReadUnixLine(OpenFile& f, const char* where) {
  std::string line;
  while (FillText(f, where)) {
    const char* start = f.text.data() + f.pos;
    const char* lf = static_cast<const char*>(std::memchr(start, '\n', f.end - f.pos));
    const size_t len = lf ? size_t(lf - start) : f.end - f.pos;
    if (!std::memchr(start, '\0', len)) {
      line.append(start, len);
    } else {
      for (size_t i = 0; i < len; ++i)
        if (start[i] != '\0') line += start[i];
    }
    f.pos += len;
    if (lf) {
      ++f.pos;
      return line;
    }
  }
  return line;
}

std::string FileTable::ReadTextLine(int number) {
  const char* where = "ReadTextLine";
  OpenFile& f = Get(number, where);
  if (f.kind != OpenFile::Kind::kTextInput) throw ConsoleError(msg::kBadFileMode, where);
  if (!FillText(f, where)) throw ConsoleError(msg::kInputPastEnd, where);
  if (f.unixLineEnds) return ReadUnixLine(f, where);
  std::string line;
  bool afterLineFeed = false;  // a CR right after a LF inside the line does not end it
  while (FillText(f, where)) {
    const char* start = f.text.data() + f.pos;
    const size_t rest = f.end - f.pos;
    const char* cr = static_cast<const char*>(std::memchr(start, '\r', rest));
    const size_t len = cr ? size_t(cr - start) : rest;
    if (len > 0 && !std::memchr(start, '\n', len) && !std::memchr(start, '\0', len)) {
      // Most lines hold neither a LF nor a NUL: take them whole.
      line.append(start, len);
      f.pos += len;
      afterLineFeed = false;
    } else if (len > 0 || afterLineFeed) {
      while (f.pos < f.end) {
        const char c = f.text[f.pos];
        if (c == '\r' && !afterLineFeed) break;
        ++f.pos;
        if (c == '\0') continue;
        afterLineFeed = c == '\n';
        line += c;
      }
    }
    if (f.pos < f.end && f.text[f.pos] == '\r' && !afterLineFeed) {
      ++f.pos;
      if (FillText(f, where) && f.text[f.pos] == '\n') ++f.pos;
      return line;
    }
  }
  return line;
}

void FileTable::UseUnixLineEnds(int number) {
  OpenFile& f = Get(number, "UseUnixLineEnds");
  if (f.kind != OpenFile::Kind::kTextInput)
    throw ConsoleError(msg::kBadFileMode, "UseUnixLineEnds");
  f.unixLineEnds = true;
}

std::string FileTable::ReadTextBytes(int number, int64_t offset, size_t count) {
  const char* where = "ReadTextBytes";
  OpenFile& f = Get(number, where);
  if (f.kind != OpenFile::Kind::kTextInput) throw ConsoleError(msg::kBadFileMode, where);
  std::string data(count, '\0');
  data.resize(ReadAt(f.fd, data.data(), count, offset, where));
  return data;
}

void FileTable::WriteTextLine(int number, std::string_view s) {
  const char* where = "WriteTextLine";
  OpenFile& f = Get(number, where);
  if (f.kind != OpenFile::Kind::kTextAppend) throw ConsoleError(msg::kBadFileMode, where);
  f.out.append(s);
  f.out.append("\r\n");
}

}  // namespace ravelo
