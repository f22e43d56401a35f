#include "records/written_text.h"

#include "charset/utf8.h"
#include "console/console.h"
#include "ui/layout.h"

namespace ravelo {

namespace {

constexpr std::string_view kMagic = "RAVELOW1";
constexpr uint64_t kFlagUtf8 = 1;

void PutWord(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out += char(uint8_t(v >> (8 * i)));
}

uint64_t GetWord(const char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | uint8_t(p[i]);
  return v;
}

bool ValidUtf8(std::string_view s) {
  while (!s.empty()) {
    const utf8::Decoded d = utf8::Decode(s);
    if (d.status != utf8::Status::kChar) return false;
    s.remove_prefix(d.length);
  }
  return true;
}

}  // namespace

uint64_t WrittenTrailerCheck(std::string_view bytes) {
  // FNV-1a: a sealed trailer tells a file cut or written over at its end from a whole one.
  uint64_t h = 0xcbf29ce484222325ULL;
  for (char c : bytes) h = (h ^ uint8_t(c)) * 0x100000001b3ULL;
  return h;
}

void WrittenTextWriter::Add(std::string_view utf8Line) {
  bytes_.append(utf8Line);
  ends_.push_back(uint32_t(bytes_.size()));
  ++lines_;
  if (ends_.size() == kWrittenBlockLines) WriteBlock();
}

void WrittenTextWriter::WriteBlock() {
  if (ends_.empty()) return;
  index_.push_back(offset_);
  ends_.resize(kWrittenBlockLines, ends_.back());
  std::string head;
  head.reserve(kWrittenBlockLines * 4);
  for (uint32_t e : ends_)
    for (int i = 0; i < 4; ++i) head += char(uint8_t(e >> (8 * i)));
  con_.AppendBytes(kWrittenBuildFile, head);
  con_.AppendBytes(kWrittenBuildFile, bytes_);
  offset_ += head.size() + bytes_.size();
  ends_.clear();
  bytes_.clear();
}

void WrittenTextWriter::Finish(const FileStamp& records) {
  WriteBlock();
  std::string tail;
  for (uint64_t at : index_) PutWord(tail, at);
  std::string trailer(kMagic);
  PutWord(trailer, utf8_ ? kFlagUtf8 : 0);
  PutWord(trailer, lines_);
  PutWord(trailer, offset_);
  PutWord(trailer, records.device);
  PutWord(trailer, records.inode);
  PutWord(trailer, uint64_t(records.size));
  PutWord(trailer, uint64_t(records.modified));
  PutWord(trailer, WrittenTrailerCheck(trailer));
  tail += trailer;
  con_.AppendBytes(kWrittenBuildFile, tail);
}

WrittenState WrittenText::Open() {
  usable_ = false;
  block_ = UINT64_MAX;
  // An import leaves the file it built open: that one is read, not its name.
  if (!con_.IsOpen(kWrittenFile)) con_.OpenRecordFile(kWrittenFileName, kWrittenFile, 1);
  const std::optional<FileStamp> own = con_.Stamp(kWrittenFile);
  if (!own) {
    con_.CloseFile(kWrittenFile);
    return WrittenState::kNone;
  }
  const std::optional<FileStamp> records = con_.Stamp(kRecordFile);
  const int64_t size = own->size;
  char t[kWrittenTrailerSize];
  const bool whole = size >= int64_t(kWrittenTrailerSize) &&
                     con_.ReadRecordBytes(kWrittenFile, size - int64_t(kWrittenTrailerSize) + 1, t,
                                          sizeof t) == sizeof t;
  auto word = [&](int i) { return GetWord(t + 8 * i); };
  const bool sealed = whole && std::string_view(t, 8) == kMagic &&
                      word(8) == WrittenTrailerCheck(std::string_view(t, kWrittenTrailerSize - 8));
  const FileStamp named{word(4), word(5), int64_t(word(6)), int64_t(word(7))};
  if (!sealed || !records || !(named == *records)) {
    con_.CloseFile(kWrittenFile);
    return WrittenState::kStale;
  }
  lines_ = word(2);
  indexAt_ = word(3);
  blocks_ = (lines_ + kWrittenBlockLines - 1) / kWrittenBlockLines;
  const bool fits = lines_ == uint64_t(records->size / kRecordLength) &&
                    indexAt_ <= uint64_t(size) &&
                    (uint64_t(size) - indexAt_ - kWrittenTrailerSize) / 8 == blocks_ &&
                    uint64_t(size) - indexAt_ - kWrittenTrailerSize == blocks_ * 8;
  if (word(1) != kFlagUtf8 || !fits) {
    con_.CloseFile(kWrittenFile);
    return word(1) == 0 && sealed ? WrittenState::kNone : WrittenState::kStale;
  }
  usable_ = true;
  return WrittenState::kUsable;
}

bool WrittenText::LoadBlock(uint64_t block) {
  if (block == block_) return true;
  block_ = UINT64_MAX;
  char at[16];
  const size_t want = block + 1 < blocks_ ? 16 : 8;
  if (con_.ReadRecordBytes(kWrittenFile, int64_t(indexAt_ + block * 8) + 1, at, want) != want)
    return false;
  const uint64_t start = GetWord(at);
  const uint64_t end = want == 16 ? GetWord(at + 8) : indexAt_;
  const uint64_t head = kWrittenBlockLines * 4;
  if (start > end || end > indexAt_ || end - start < head) return false;
  char ends[kWrittenBlockLines * 4];
  if (con_.ReadRecordBytes(kWrittenFile, int64_t(start) + 1, ends, head) != head) return false;
  ends_.resize(kWrittenBlockLines);
  uint32_t last = 0;
  for (size_t i = 0; i < kWrittenBlockLines; ++i) {
    const uint32_t e = uint32_t(uint8_t(ends[4 * i])) | uint32_t(uint8_t(ends[4 * i + 1])) << 8 |
                       uint32_t(uint8_t(ends[4 * i + 2])) << 16 |
                       uint32_t(uint8_t(ends[4 * i + 3])) << 24;
    if (e < last || e > end - start - head) return false;
    ends_[i] = last = e;
  }
  dataAt_ = start + head;
  block_ = block;
  return true;
}

bool WrittenText::Line(int64_t n, std::string& out) {
  out.clear();
  if (!usable_ || n < 1 || uint64_t(n) > lines_) return false;
  const uint64_t i = uint64_t(n - 1);
  if (!LoadBlock(i / kWrittenBlockLines)) return false;
  const size_t slot = i % kWrittenBlockLines;
  const uint32_t from = slot == 0 ? 0 : ends_[slot - 1], to = ends_[slot];
  if (to == from || to - from > kWrittenLineMax) return false;
  out.resize(to - from);
  if (con_.ReadRecordBytes(kWrittenFile, int64_t(dataAt_ + from) + 1, out.data(), out.size()) !=
          out.size() ||
      !ValidUtf8(out)) {
    out.clear();
    return false;
  }
  return true;
}

}  // namespace ravelo
