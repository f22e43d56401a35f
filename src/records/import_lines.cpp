#include "records/import_lines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "charset/graphemes.h"
#include "charset/romanize.h"
#include "records/search_keys_file.h"
#include "ui/layout.h"

namespace ravelo {

namespace {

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

// Eight bytes at a time: every line of the text is looked at.
bool AllAscii(std::string_view s) {
  size_t i = 0;
  uint64_t high = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    high |= w;
  }
  for (; i < s.size(); ++i) high |= uint8_t(s[i]);
  return (high & 0x8080808080808080ull) == 0;
}

}  // namespace

// A UTF-8 line goes into code page 437 for its record and is kept as written beside it, cut at
// 80 characters as the record is. The search keys are made of what the view shows: the line as
// written, or the record.
bool NeedsRomanizing(std::string_view line, bool utf8) {
  return utf8 && !AllAscii(line);
}

void ImportPlainLine(std::string_view line, bool utf8, std::string& keys) {
  line = line.substr(0, kRecordLength);
  if (utf8)
    AppendLineKeys(line, keys);
  else
    AppendRecordKeys(line, keys);
}

void ImportLine(ImportedLine& l, bool utf8) {
  l.keys.clear();
  l.written.clear();
  std::string_view text = l.line;
  if (!NeedsRomanizing(text, utf8)) {
    // Code page 437 and ASCII are their own records, cut at the record's length.
    l.record.assign(text.substr(0, kRecordLength));
    ImportPlainLine(text, utf8, l.keys);
    return;
  }
  l.record = Utf8ToCp437(text, CharUse::kText, kRecordLength);
  text = WholeCharacters(text);
  // A line of at most 80 code points has at most 80 characters: no need to find them.
  if (CodePoints(text) > kRecordLength) text = text.substr(0, GraphemePrefix(text, kRecordLength));
  l.written.assign(text);
  AppendLineKeys(text, l.keys);
}

int ImportHelpers() {
  const int cores = int(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 0, 15);
}

namespace {

void PutPiece(std::string& out, std::string_view s) {
  const auto n = uint32_t(s.size());
  out.append(reinterpret_cast<const char*>(&n), sizeof n);
  out.append(s);
}

// The next piece of in, which it leaves out; false when in does not hold one whole.
bool TakePiece(std::string_view& in, std::string& out) {
  uint32_t n = 0;
  if (in.size() < sizeof n) return false;
  std::memcpy(&n, in.data(), sizeof n);
  in.remove_prefix(sizeof n);
  if (in.size() < n) return false;
  out.assign(in.substr(0, n));
  in.remove_prefix(n);
  return true;
}

// A helper's work: the character set, then the lines; the answer, each line's three results.
void ServeLines(std::string_view request, std::string& answer) {
  if (request.empty()) return;
  const bool utf8 = request[0] == 'u';
  request.remove_prefix(1);
  ImportedLine l;
  while (TakePiece(request, l.line)) {
    ImportLine(l, utf8);
    PutPiece(answer, l.record);
    PutPiece(answer, l.written);
    PutPiece(answer, l.keys);
  }
}

}  // namespace

ImportWorkers::ImportWorkers(int helpers) : children_(helpers, ServeLines) {}

namespace {

// The first helper's first share: small, since it is worked alone, while its romanizers are made.
constexpr size_t kFirstLines = 256;

}  // namespace

void ImportWorkers::Warm(std::span<const std::string_view> lines) {
  if (started_ || warming_ || children_.Count() == 0) return;
  request_.assign(1, 'u');
  for (std::string_view l : lines) PutPiece(request_, l);
  warming_ = children_.Send(0, request_);
}

void ImportWorkers::Start(std::span<ImportedLine* const> lines, bool utf8) {
  // Once the first helper has answered, the others are there: every share goes at once. A
  // helper gone meanwhile fails its share, which this process then makes.
  if (warming_) {
    children_.Receive(0, answer_);
    warming_ = false;
    started_ = true;
  }
  utf8_ = utf8;
  parts_.clear();
  sent_.clear();
  // Until the first helper has answered, the others are not there: the first lines go to it
  // alone, and the rest wait for Finish.
  const size_t helpers = size_t(children_.Count());
  const size_t head = helpers > 1 && !started_ ? std::min(lines.size(), kFirstLines) : 0;
  if (head > 0) parts_.push_back(lines.first(head));
  const std::span<ImportedLine* const> rest = lines.subspan(head);
  const size_t ways = std::max<size_t>(1, head > 0 ? helpers - 1 : helpers);
  const size_t share = (rest.size() + ways - 1) / ways;
  for (size_t from = 0; from < rest.size(); from += share)
    parts_.push_back(rest.subspan(from, std::min(share, rest.size() - from)));
  sent_.assign(parts_.size(), false);
  const size_t now = head > 0 ? 1 : parts_.size();
  for (size_t i = 0; i < now && i < helpers; ++i) Send(i);
}

void ImportWorkers::Send(size_t i) {
  request_.assign(1, utf8_ ? 'u' : 'c');
  for (const ImportedLine* l : parts_[i]) PutPiece(request_, l->line);
  sent_[i] = children_.Send(int(i), request_);
}

void ImportWorkers::Finish() {
  const size_t helpers = size_t(children_.Count());
  for (size_t i = 0; i < parts_.size(); ++i) {
    // The other helpers are made once the first has answered: their shares go now.
    if (i == 1 && !started_ && helpers > 1)
      for (size_t k = 1; k < parts_.size() && k < helpers; ++k) Send(k);
    bool whole = i < helpers && sent_[i] && children_.Receive(int(i), answer_);
    std::string_view in = answer_;
    for (ImportedLine* l : parts_[i])
      whole =
          whole && TakePiece(in, l->record) && TakePiece(in, l->written) && TakePiece(in, l->keys);
    if (!whole)
      for (ImportedLine* l : parts_[i]) ImportLine(*l, utf8_);
  }
  if (!parts_.empty()) started_ = true;
  parts_.clear();
  sent_.clear();
}

}  // namespace ravelo
