#include "records/companion_file.h"

#include "console/console.h"
#include "ui/layout.h"

namespace ravelo {

void PutWord(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out += char(uint8_t(v >> (8 * i)));
}

uint64_t GetWord(const char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | uint8_t(p[i]);
  return v;
}

uint64_t CompanionCheck(std::string_view bytes) {
  // FNV-1a: a sealed trailer tells a file cut or written over at its end from a whole one.
  uint64_t h = 0xcbf29ce484222325ULL;
  for (char c : bytes) h = (h ^ uint8_t(c)) * 0x100000001b3ULL;
  return h;
}

std::string CompanionTail(const std::vector<uint64_t>& index, std::string_view magic,
                          const std::vector<uint64_t>& words, const FileStamp& records) {
  std::string tail;
  for (uint64_t at : index) PutWord(tail, at);
  std::string trailer(magic);
  for (uint64_t w : words) PutWord(trailer, w);
  PutWord(trailer, records.device);
  PutWord(trailer, records.inode);
  PutWord(trailer, uint64_t(records.size));
  PutWord(trailer, uint64_t(records.modified));
  PutWord(trailer, CompanionCheck(trailer));
  return tail + trailer;
}

CompanionTrailer OpenCompanion(Console& con, int number, const char* name, std::string_view magic,
                               size_t words) {
  CompanionTrailer found;
  if (!con.IsOpen(number)) {
    try {
      con.OpenRecordFile(name, number, 1);
    } catch (const ConsoleError&) {
      // Another user's link in a shared folder, say: the folder's rules refuse it, and the
      // records, which need no companion, are browsed without it.
      found.state = CompanionTrailer::State::kStale;
      return found;
    }
  }
  const std::optional<FileStamp> own = con.Stamp(number);
  if (!own) {
    con.CloseFile(number);
    return found;
  }
  const std::optional<FileStamp> records = con.Stamp(kRecordFile);
  const size_t trailerSize = CompanionTrailerSize(words);
  found.size = own->size;
  std::string t(trailerSize, '\0');
  const bool whole = found.size >= int64_t(trailerSize) &&
                     con.ReadRecordBytes(number, found.size - int64_t(trailerSize) + 1, t.data(),
                                         trailerSize) == trailerSize;
  auto word = [&](size_t i) { return GetWord(t.data() + kCompanionMagicSize + 8 * i); };
  const bool sealed =
      whole && std::string_view(t).substr(0, kCompanionMagicSize) == magic &&
      word(words + 4) == CompanionCheck(std::string_view(t).substr(0, trailerSize - 8));
  const FileStamp named{word(words), word(words + 1), int64_t(word(words + 2)),
                        int64_t(word(words + 3))};
  // In a shared folder another user could seal a file that names the record file: one not made
  // by the record file's own maker is not taken.
  if (!sealed || !records || !(named == *records) || !con.SameMaker(number, kRecordFile)) {
    con.CloseFile(number);
    found.state = CompanionTrailer::State::kStale;
    return found;
  }
  found.state = CompanionTrailer::State::kSealed;
  for (size_t i = 0; i < words; ++i) found.words.push_back(word(i));
  found.records = *records;
  return found;
}

}  // namespace ravelo
