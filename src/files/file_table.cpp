#include "files/file_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "charset/control_codes.h"
#include "files/locked_append.h"
#include "files/service_error.h"
#include "files/steady_now.h"

namespace ravelo {

namespace {

constexpr size_t kWriteChunk = 1 << 16;
// A file being built is sent to the disk this much at a time while the rest is made, so that the
// sync before it takes its name waits for little more than the last piece.
constexpr int64_t kWritebackStep = int64_t(1) << 20;
// The bytes kept of a record file around the last read, and of a text file being read.
constexpr size_t kWindowBytes = 1 << 16;
constexpr size_t kTextChunk = 1 << 16;
// Reads start no later than this, so that a window read from there cannot pass the largest file
// offset: records beyond it, which no real file reaches, read as past the end.
constexpr int64_t kLastOffset = INT64_MAX - 2 * int64_t(kWindowBytes);
// How often a read looks whether another program changed the record file's length.
constexpr double kSizeCheckSeconds = 0.1;
constexpr int kReadsPerClockLook = 16;

void WriteAllAt(int fd, const char* data, size_t size, off_t offset, const char* where) {
  while (size > 0) {
    ssize_t n = ::pwrite(fd, data, size, offset);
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

void SyncFd(int fd, const char* where) {
  if (const int err = SyncError(fd)) FailWithErrno(err, where);
}

void FlushRecords(int fd, RecordFile& r, const char* where) {
  if (r.pending.empty()) return;
  std::string data;
  data.swap(r.pending);  // a failed write is not tried again on close
  WriteAllAt(fd, data.data(), data.size(), off_t(r.pendingAt), where);
  const int64_t end = r.pendingAt + int64_t(data.size());
  data.clear();
  data.swap(r.pending);  // keeps its capacity for the next records
  if (r.building && end - r.writtenBackTo >= kWritebackStep) {
    // Only a start of the writing: a file system that cannot leaves it all to the sync.
    ::sync_file_range(fd, r.writtenBackTo, end - r.writtenBackTo, SYNC_FILE_RANGE_WRITE);
    r.writtenBackTo = end;
  }
}

void RefreshIfChanged(int fd, RecordFile& r) {
  if (r.building || fd < 0) return;  // we are the writer, or there is no file
  // Reading the clock costs more than a record read: look at it every few reads only (a redraw
  // of the view still looks at least once).
  if (++r.readsSinceClock < kReadsPerClockLook) return;
  r.readsSinceClock = 0;
  double now = SteadyNow();
  if (now - r.lastSizeCheck < kSizeCheckSeconds) return;
  r.lastSizeCheck = now;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return;
  if (st.st_size != r.size || ChangeTime(st) != r.changed) {
    r.size = st.st_size;
    r.changed = ChangeTime(st);
    r.window.clear();
  }
}

// What a read of asked bytes at offset that got got bytes tells of the file's length now.
void SawEnd(int fd, RecordFile& r, int64_t offset, size_t got, size_t asked) {
  const int64_t reached = offset + int64_t(got);
  if (got == asked) {
    r.size = std::max(r.size, reached);
  } else if (got > 0) {
    r.size = reached;
  } else if (r.size > offset) {  // nothing from offset on: the file shrank, to where we ask
    struct stat st {};
    r.size = ::fstat(fd, &st) == 0 ? std::min<int64_t>(st.st_size, offset) : offset;
  }
}

// Reads the window of whole records that holds offset. A short read is the file's end as it is
// now, whatever an earlier look at its length said.
void FillWindow(int fd, RecordFile& r, int64_t offset) {
  const size_t len = size_t(r.recordLength);
  const size_t bytes = std::max<size_t>(1, kWindowBytes / len) * len;
  r.windowAt = offset - offset % int64_t(bytes);
  r.window.resize(bytes);
  const size_t got = ReadAt(fd, r.window.data(), bytes, r.windowAt, "ReadRecord");
  r.window.resize(got);
  SawEnd(fd, r, r.windowAt, got, bytes);
}

// Makes sure that text[pos, end) holds something, reading the next chunk when it is used up;
// false once the text has ended (the file's end or a Ctrl-Z).
bool FillText(int fd, TextInput& t, const char* where) {
  if (t.pos < t.end) return true;
  if (t.textEnded) return false;
  t.text.resize(kTextChunk);
  const size_t got = ReadAt(fd, t.text.data(), kTextChunk, t.readTo, where);
  t.readTo += int64_t(got);
  t.pos = 0;
  t.end = got;
  if (const void* z = std::memchr(t.text.data(), ctrl::kEndOfText, got)) {
    t.end = size_t(static_cast<const char*>(z) - t.text.data());
    t.textEnded = true;
    t.atEndOfText = true;
  }
  if (got < kTextChunk) t.textEnded = true;
  return t.pos < t.end;
}

// Appends what fits below keep bytes: the rest of a long line is read past, not held.
void AppendUpTo(std::string& line, std::string_view piece, size_t keep) {
  if (line.size() < keep) line.append(piece.substr(0, keep - line.size()));
}

// A text without any CR: each LF ends a line, NULs are dropped.
void ReadUnixLine(int fd, TextInput& t, const char* where, size_t keep, std::string& line) {
  while (FillText(fd, t, where)) {
    const char* start = t.text.data() + t.pos;
    const char* lf = static_cast<const char*>(std::memchr(start, '\n', t.end - t.pos));
    const size_t len = lf ? size_t(lf - start) : t.end - t.pos;
    if (!std::memchr(start, '\0', len)) {
      AppendUpTo(line, {start, len}, keep);
    } else {
      for (size_t i = 0; i < len; ++i)
        if (start[i] != '\0' && line.size() < keep) line += start[i];
    }
    t.pos += len;
    if (lf) {
      ++t.pos;
      return;
    }
  }
}

void CheckRecordLength(int length, const char* where) {
  if (length < 1 || length > kMaxRecordLength) throw ConsoleError(msg::kIllegalFunctionCall, where);
}

}  // namespace

void FileTable::RemoveLeftovers(std::initializer_list<std::string_view> names) {
  // A temporary name is matched without regard to case: the names need no look-up of their own.
  folder_.RemoveLeftovers(std::vector<std::string>(names.begin(), names.end()));
}

void FileTable::RemoveDamaged(int number) {
  OpenFile& f = Get(number, "RemoveDamaged");
  const auto* r = std::get_if<RecordFile>(&f.kind);
  if (!r || r->unnamed || r->building || !f.fd.valid() || f.entry.empty()) return;
  folder_.RemoveIfStill(f.entry, f.fd.get());
}

void FileTable::CheckNew(int number, const char* where) {
  if (number < 1 || number > kMaxFileNumber) throw ConsoleError(msg::kBadFileNumber, where);
  if (open_.count(number)) throw ConsoleError("File already open", where);
}

OpenFile& FileTable::Get(int number, const char* where) {
  auto it = open_.find(number);
  if (it == open_.end()) throw ConsoleError(msg::kBadFileNumber, where);
  return it->second;
}

template <class K>
std::pair<OpenFile&, K&> FileTable::As(int number, const char* where) {
  OpenFile& f = Get(number, where);
  K* k = std::get_if<K>(&f.kind);
  if (!k) throw ConsoleError(msg::kBadFileMode, where);
  return {f, *k};
}

namespace {

// A record file before its file is opened: its length and a blank record to read into.
RecordFile& StartRecordFile(OpenFile& f, int length) {
  RecordFile& r = f.kind.emplace<RecordFile>();
  r.recordLength = length;
  r.buffer.assign(size_t(length), ' ');
  return r;
}

}  // namespace

void FileTable::OpenRecordFile(std::string_view name, int number, int length) {
  const char* where = "OpenRecordFile";
  CheckNew(number, where);
  CheckRecordLength(length, where);
  OpenFile f;
  RecordFile& r = StartRecordFile(f, length);
  f.entry = folder_.Resolve(name);
  f.fd = folder_.OpenToRead(f.entry, where);
  struct stat st {};
  if (f.fd.valid() && ::fstat(f.fd.get(), &st) != 0) FailWithErrno(errno, where);
  // no file: it reads as empty
  r.size = st.st_size;
  r.changed = ChangeTime(st);
  r.lastSizeCheck = SteadyNow();
  open_.emplace(number, std::move(f));
}

void FileTable::OpenTempRecordFile(std::string_view name, int number, int length) {
  const char* where = "OpenRecordFile";
  CheckNew(number, where);
  CheckRecordLength(length, where);
  OpenFile f;
  RecordFile& r = StartRecordFile(f, length);
  r.finalEntry = folder_.Resolve(name);
  // A new file like any other (0666 less the umask): nothing is taken from the file it replaces.
  r.temp = folder_.CreateTemp(r.finalEntry, where);
  f.fd = std::move(r.temp.fd);
  r.building = true;
  f.entry = r.temp.name();
  open_.emplace(number, std::move(f));
}

void FileTable::CommitFile(int number, std::optional<int> keepAs) {
  const char* where = "CommitFile";
  auto [f, r] = As<RecordFile>(number, where);
  if (!r.building) throw ConsoleError(msg::kBadFileMode, where);
  if (keepAs && (*keepAs < 1 || *keepAs > kMaxFileNumber))
    throw ConsoleError(msg::kBadFileNumber, where);
  // Whatever fails, the file goes: its name (if any) with its temporary file, its descriptor
  // with the open file.
  struct Eraser {
    std::map<int, OpenFile>& m;
    int n;
    ~Eraser() { m.erase(n); }
  } eraser{open_, number};
  FlushRecords(f.fd.get(), r, where);
  std::string().swap(r.pending);  // read from now on: its write buffer's memory goes
  SyncFd(f.fd.get(), where);
  r.unnamed = !folder_.Commit(r.temp, f.fd.get(), r.finalEntry, where);
  r.building = false;
  r.temp = TempFile();
  f.entry = r.finalEntry;
  if (!keepAs) return;
  // Read from now on, as a record file opened by name is.
  struct stat st {};
  if (::fstat(f.fd.get(), &st) != 0) FailWithErrno(errno, where);
  r.size = st.st_size;
  r.changed = ChangeTime(st);
  r.lastSizeCheck = SteadyNow();
  r.window.clear();
  r.lastRecord = 0;
  r.shortRead = false;
  OpenFile kept = std::move(f);
  if (*keepAs != number && open_.count(*keepAs)) CloseFile(*keepAs);
  open_.erase(number);
  eraser.n = -1;
  open_.insert_or_assign(*keepAs, std::move(kept));
}

bool FileTable::SameMaker(int number, int reference) {
  const char* where = "SameMaker";
  const int a = Get(number, where).fd.get(), b = Get(reference, where).fd.get();
  if (a < 0 || b < 0 || !folder_.OthersMayWrite(where)) return true;
  struct stat sa {
  }, sb{};
  if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0) FailWithErrno(errno, where);
  return sa.st_uid == sb.st_uid;
}

bool FileTable::BuildsElsewhere(int number) {
  const auto* r = std::get_if<RecordFile>(&Get(number, "BuildsElsewhere").kind);
  return r && r->building && r->temp.elsewhere;
}

bool FileTable::MayReplace(std::string_view name) {
  return folder_.MayReplace(folder_.Resolve(name), "MayReplace");
}

bool FileTable::HeldByAnother(std::string_view name) {
  return folder_.HeldByAnother(folder_.Resolve(name), "HeldByAnother");
}

bool FileTable::IsUnnamed(int number) {
  const auto* r = std::get_if<RecordFile>(&Get(number, "IsUnnamed").kind);
  return r && r->unnamed;
}

void FileTable::OpenTextInput(std::string_view name, int number) {
  const char* where = "OpenTextInput";
  CheckNew(number, where);
  OpenFile f;
  TextInput& t = f.kind.emplace<TextInput>();
  f.entry = folder_.Resolve(name);
  f.fd = folder_.OpenToRead(f.entry, where);
  if (!f.fd.valid()) FailWithErrno(ENOENT, where);
  struct stat st {};
  if (::fstat(f.fd.get(), &st) == 0) {
    t.textLength = st.st_size;
    t.changed = ChangeTime(st);
  }
  open_.emplace(number, std::move(f));
}

void FileTable::OpenTextAppend(std::string_view name, int number) {
  const char* where = "OpenTextAppend";
  CheckNew(number, where);
  OpenFile f;
  TextAppend& a = f.kind.emplace<TextAppend>();
  f.entry = folder_.Resolve(name);
  f.fd = folder_.OpenToAppend(f.entry, where);
  struct stat st {};
  if (::fstat(f.fd.get(), &st) == 0) a.originalSize = st.st_size;
  open_.emplace(number, std::move(f));
}

void FileTable::Close(OpenFile& f, const char* where) {
  UniqueFd fd = std::move(f.fd);
  if (auto* a = std::get_if<TextAppend>(&f.kind))
    return CloseAppend(std::move(fd), a->out, f.entry, where);
  if (auto* r = std::get_if<RecordFile>(&f.kind)) {
    // A file being built that will not be committed goes, name and all (with its TempFile).
    if (r->building) return;
    FlushRecords(fd.get(), *r, where);
  }
  if (const int err = fd.Close()) FailWithErrno(err, where);
}

void FileTable::CloseFile(std::optional<int> number) {
  const char* where = "CloseFile";
  if (number) {
    OpenFile& f = Get(*number, where);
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
  if (auto* r = std::get_if<RecordFile>(&f.kind)) {
    RefreshIfChanged(f.fd.get(), *r);
    return r->size;
  }
  if (auto* t = std::get_if<TextInput>(&f.kind)) return t->textLength;
  const TextAppend& a = std::get<TextAppend>(f.kind);
  return a.originalSize + int64_t(a.out.size());
}

void FileTable::ReadRecord(int number, int64_t n) {
  const char* where = "ReadRecord";
  auto [f, r] = As<RecordFile>(number, where);
  if (n < 1) throw ConsoleError(msg::kBadRecordNumber, where);
  FlushRecords(f.fd.get(), r, where);
  RefreshIfChanged(f.fd.get(), r);
  const size_t len = size_t(r.recordLength);
  const bool reachable = n - 1 <= kLastOffset / int64_t(len);
  const int64_t offset = reachable ? (n - 1) * int64_t(len) : 0;
  const int64_t windowEnd = r.windowAt + int64_t(r.window.size());
  if (reachable && (offset < r.windowAt || offset + int64_t(len) > windowEnd))
    FillWindow(f.fd.get(), r, offset);
  size_t have = 0;
  const int64_t inWindow = offset - r.windowAt;
  if (reachable && inWindow >= 0 && inWindow < int64_t(r.window.size())) {
    have = std::min(len, r.window.size() - size_t(inWindow));
    r.buffer.replace(0, have, r.window, size_t(inWindow), have);
  }
  if (have < len) r.buffer.replace(have, len - have, len - have, '\0');
  r.shortRead = have < len;
  r.lastRecord = n;
}

size_t RecordBytesReader::Read(int64_t first, char* out, size_t size) const {
  const char* where = "ReadRecord";
  if (first < 1) throw ConsoleError(msg::kBadRecordNumber, where);
  if (first - 1 > (INT64_MAX - int64_t(size)) / len_) return 0;  // beyond any file
  return ReadAt(fd_, out, size, (first - 1) * int64_t(len_), where);
}

RecordBytesReader FileTable::SharedRecordReader(int number) {
  const char* where = "ReadRecord";
  auto [f, r] = As<RecordFile>(number, where);
  FlushRecords(f.fd.get(), r, where);
  return RecordBytesReader(f.fd.get(), r.recordLength);
}

void FileTable::SawRecordBytes(int number, int64_t first, size_t got, size_t size) {
  auto [f, r] = As<RecordFile>(number, "ReadRecord");
  if (first < 1 || first - 1 > (INT64_MAX - int64_t(size)) / r.recordLength) return;
  const int64_t before = r.size;
  SawEnd(f.fd.get(), r, (first - 1) * int64_t(r.recordLength), got, size);
  if (r.size != before) r.window.clear();  // another program changed the file
}

size_t FileTable::ReadRecordBytes(int number, int64_t first, char* out, size_t size) {
  const size_t got = SharedRecordReader(number).Read(first, out, size);
  SawRecordBytes(number, first, got, size);
  return got;
}

void FileTable::WriteNextRecord(int number) {
  const char* where = "WriteNextRecord";
  auto [f, r] = As<RecordFile>(number, where);
  if (!r.building) throw ConsoleError(msg::kBadFileMode, where);
  const int64_t offset = r.lastRecord * int64_t(r.recordLength);
  if (!r.pending.empty() && r.pendingAt + int64_t(r.pending.size()) != offset) {
    FlushRecords(f.fd.get(), r, where);
  }
  if (r.pending.empty()) r.pendingAt = offset;
  r.pending.append(r.buffer);
  r.window.clear();
  r.size = std::max(r.size, offset + int64_t(r.recordLength));
  r.lastRecord += 1;
  r.shortRead = false;
  if (r.pending.size() >= kWriteChunk) FlushRecords(f.fd.get(), r, where);
}

void FileTable::AppendBytes(int number, std::string_view bytes) {
  const char* where = "WriteNextRecord";
  auto [f, r] = As<RecordFile>(number, where);
  if (!r.building) throw ConsoleError(msg::kBadFileMode, where);
  if (!r.pending.empty() && r.pendingAt + int64_t(r.pending.size()) != r.size)
    FlushRecords(f.fd.get(), r, where);
  if (r.pending.empty()) r.pendingAt = r.size;
  r.pending.append(bytes);
  r.window.clear();
  r.size += int64_t(bytes.size());
  if (r.pending.size() >= kWriteChunk) FlushRecords(f.fd.get(), r, where);
}

std::optional<FileStamp> FileTable::Stamp(int number) {
  const char* where = "FileLength";
  OpenFile& f = Get(number, where);
  if (!f.fd.valid()) return std::nullopt;
  if (auto* r = std::get_if<RecordFile>(&f.kind)) FlushRecords(f.fd.get(), *r, where);
  struct stat st {};
  if (::fstat(f.fd.get(), &st) != 0) FailWithErrno(errno, where);
  return FileStamp{uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size), ChangeTime(st)};
}

void FileTable::SetRecordText(int number, std::string_view s) {
  RecordFile& r = As<RecordFile>(number, "SetRecordText").second;
  const size_t len = r.buffer.size();
  const size_t n = std::min(len, s.size());
  r.buffer.replace(0, n, s.data(), n);
  if (n < len) r.buffer.replace(n, len - n, len - n, ' ');
}

const std::string& FileTable::RecordBuffer(int number) {
  return As<RecordFile>(number, "RecordBuffer").second.buffer;
}

void FileTable::WriteRecords(int number, std::string_view records) {
  const char* where = "WriteNextRecord";
  auto [f, r] = As<RecordFile>(number, where);
  if (!r.building || records.size() % size_t(r.recordLength) != 0)
    throw ConsoleError(msg::kBadFileMode, where);
  const int64_t offset = r.lastRecord * int64_t(r.recordLength);
  if (!r.pending.empty() && r.pendingAt + int64_t(r.pending.size()) != offset)
    FlushRecords(f.fd.get(), r, where);
  if (r.pending.empty()) r.pendingAt = offset;
  r.pending.append(records);
  r.window.clear();
  r.size = std::max(r.size, offset + int64_t(records.size()));
  r.lastRecord += int64_t(records.size() / size_t(r.recordLength));
  r.shortRead = false;
  if (r.pending.size() >= kWriteChunk) FlushRecords(f.fd.get(), r, where);
}

bool FileTable::AtEndOfFile(int number) {
  const char* where = "AtEndOfFile";
  OpenFile& f = Get(number, where);
  if (auto* r = std::get_if<RecordFile>(&f.kind)) return r->shortRead;
  auto [file, t] = As<TextInput>(number, where);
  return !FillText(file.fd.get(), t, where);
}

std::string FileTable::ReadTextLine(int number, size_t keep) {
  std::string line;
  ReadTextLine(number, line, keep);
  return line;
}

void FileTable::ReadTextLine(int number, std::string& line, size_t keep) {
  const char* where = "ReadTextLine";
  auto [f, t] = As<TextInput>(number, where);
  if (!FillText(f.fd.get(), t, where)) throw ConsoleError(msg::kInputPastEnd, where);
  line.clear();
  if (t.unixLineEnds) return ReadUnixLine(f.fd.get(), t, where, keep, line);
  bool afterLineFeed = false;  // a CR right after a LF inside the line does not end it
  while (FillText(f.fd.get(), t, where)) {
    const char* start = t.text.data() + t.pos;
    const size_t rest = t.end - t.pos;
    const char* cr = static_cast<const char*>(std::memchr(start, '\r', rest));
    const size_t len = cr ? size_t(cr - start) : rest;
    if (len > 0 && !std::memchr(start, '\n', len) && !std::memchr(start, '\0', len)) {
      // Most lines hold neither a LF nor a NUL: take them whole.
      AppendUpTo(line, {start, len}, keep);
      t.pos += len;
      afterLineFeed = false;
    } else if (len > 0 || afterLineFeed) {
      while (t.pos < t.end) {
        const char c = t.text[t.pos];
        if (c == '\r' && !afterLineFeed) break;
        ++t.pos;
        if (c == '\0') continue;
        afterLineFeed = c == '\n';
        if (line.size() < keep) line += c;
      }
    }
    if (t.pos < t.end && t.text[t.pos] == '\r' && !afterLineFeed) {
      ++t.pos;
      if (FillText(f.fd.get(), t, where) && t.text[t.pos] == '\n') ++t.pos;
      return;
    }
  }
}

void FileTable::UseUnixLineEnds(int number) {
  As<TextInput>(number, "UseUnixLineEnds").second.unixLineEnds = true;
}

std::string FileTable::ReadTextBytes(int number, int64_t offset, size_t count) {
  const char* where = "ReadTextBytes";
  OpenFile& f = As<TextInput>(number, where).first;
  std::string data(count, '\0');
  data.resize(ReadAt(f.fd.get(), data.data(), count, offset, where));
  return data;
}

void FileTable::CheckTextUnchanged(int number) {
  const char* where = "ReadTextLine";
  auto [f, t] = As<TextInput>(number, where);
  struct stat st {};
  if (::fstat(f.fd.get(), &st) != 0) FailWithErrno(errno, where);
  const bool cutShort = t.textEnded && !t.atEndOfText && t.readTo < t.textLength;
  if (cutShort || st.st_size != t.textLength || ChangeTime(st) != t.changed) {
    throw ConsoleError(f.entry + " changed while it was read", where);
  }
}

void FileTable::WriteTextLine(int number, std::string_view s) {
  TextAppend& a = As<TextAppend>(number, "WriteTextLine").second;
  a.out.append(s);
  a.out.append("\r\n");
}

}  // namespace ravelo
