/*
 * Writes and reads back the lines of a UTF-8 text in blocks, each a fixed table of line ends
 * followed by the lines' bytes. The writer gathers one block in memory and notes its offset when
 * it appends it; Finish must come last, as it adds those offsets and the trailer. The reader
 * checks the trailer and sizes in Open; Line then loads the ends of the record's block, unless
 * already held, and reads just that line's bytes.
 */
#include "records/written_text.h"

#include "charset/utf8.h"
#include "console/console.h"
#include "records/companion_file.h"
#include "ui/layout.h"

namespace ravelo {

namespace {

constexpr std::string_view kMagic = "RAVELOW1";
constexpr uint64_t kFlagUtf8 = 1;

// The file's own words in the trailer: the flags, the line count, the index's offset.
constexpr size_t kTrailerWords = 3;
static_assert(CompanionTrailerSize(kTrailerWords) == kWrittenTrailerSize);

}  // namespace

void WrittenTextWriter::Add(std::string_view utf8Line) {
  bytes_.append(utf8Line);
  ends_.push_back(uint32_t(bytes_.size()));
  ++lines_;
  if (ends_.size() == kWrittenBlockLines) WriteBlock();
}

void WrittenTextWriter::WriteBlock() {
  if (ends_.empty()) return;
  index_.push_back(offset_);
  // A short last block repeats its last end, so that every table is 1024 bytes: ends 5, 5, 12 are
  // followed by 253 more 12s, which read as empty lines.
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
  // Must come before the tail is made: it puts the last block's offset in index_ and moves offset_
  // to where the index starts.
  WriteBlock();
  con_.AppendBytes(
      kWrittenBuildFile,
      CompanionTail(index_, kMagic, {utf8_ ? kFlagUtf8 : 0, lines_, offset_}, records));
}

WrittenState WrittenText::Open() {
  usable_ = false;
  block_ = UINT64_MAX;
  const CompanionTrailer t =
      OpenCompanion(con_, kWrittenFile, kWrittenFileName, kMagic, kTrailerWords);
  if (t.state == CompanionTrailer::State::kNone) return WrittenState::kNone;
  if (t.state == CompanionTrailer::State::kStale) return WrittenState::kStale;
  const uint64_t flags = t.words[0];
  lines_ = t.words[1];
  indexAt_ = t.words[2];
  const uint64_t size = uint64_t(t.size);
  blocks_ = (lines_ + kWrittenBlockLines - 1) / kWrittenBlockLines;
  // The index must exactly fill the room between indexAt_ and the trailer: 600 lines make 3
  // blocks, so 24 bytes.
  const bool fits = lines_ == uint64_t(t.records.size / kRecordLength) && indexAt_ <= size &&
                    (size - indexAt_ - kWrittenTrailerSize) / 8 == blocks_ &&
                    size - indexAt_ - kWrittenTrailerSize == blocks_ * 8;
  if (flags != kFlagUtf8 || !fits) {
    con_.CloseFile(kWrittenFile);
    return flags == 0 ? WrittenState::kNone : WrittenState::kStale;
  }
  usable_ = true;
  return WrittenState::kUsable;
}

bool WrittenText::LoadBlock(uint64_t block) {
  if (block == block_) return true;
  // No block counts as held until the new one passes its checks, as a failure may leave ends_ half
  // overwritten.
  block_ = UINT64_MAX;
  char at[16];
  // The last block has no next entry to end it; it ends where the index starts.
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
    // Ends that never fall or pass the block's bytes keep the subtraction in Line from wrapping.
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
  // Record 257 gives i = 256: block 1, slot 0, starting at byte 0 of the block's text.
  const size_t slot = i % kWrittenBlockLines;
  const uint32_t from = slot == 0 ? 0 : ends_[slot - 1], to = ends_[slot];
  if (to == from || to - from > kWrittenLineMax) return false;
  out.resize(to - from);
  if (con_.ReadRecordBytes(kWrittenFile, int64_t(dataAt_ + from) + 1, out.data(), out.size()) !=
          out.size() ||
      !utf8::IsValid(out)) {
    out.clear();
    return false;
  }
  return true;
}

}  // namespace ravelo
