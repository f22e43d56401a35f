#include "records/import_lines.h"

#include <sched.h>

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
  // The cores this process may run on (taskset, a container's share), not all the machine's:
  // helpers beyond them only wait for one another and make their romanizers over again.
  int cores = int(std::thread::hardware_concurrency());
  cpu_set_t allowed;
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = CPU_COUNT(&allowed);
  // At least one, so that the process that goes on to browse romanizes nothing.
  return std::clamp(cores - 1, 1, 15);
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

namespace {

// Parts a helper has of a batch, so that helpers the system runs more take more of it; and the
// fewest lines of a part, below which handing it over costs more than it saves.
constexpr size_t kPartsPerHelper = 4;
constexpr size_t kLeastPart = 32;
// Parts a helper is sent before it answers: all of its share, so that it has work while this
// process writes the block before and reads the next, and never waits for this process to take an
// answer. A helper blocked sending its answer reads no request, so a request that could not wait
// whole in the socket's buffer would leave both waiting for each other: a part larger than this
// waits here until the helper has nothing else.
constexpr size_t kPartsAhead = kPartsPerHelper;
constexpr size_t kLargestWaiting = size_t(48) << 10;

}  // namespace

void ImportWorkers::Start(std::span<ImportedLine* const> lines, bool utf8) {
  // Once the first helper has answered, the others are there: every helper is sent a part at
  // once. A helper gone meanwhile fails its part, which this process then makes.
  if (warming_) {
    children_.Receive(0, answer_);
    warming_ = false;
    started_ = true;
  }
  utf8_ = utf8;
  parts_.clear();
  left_.clear();
  next_ = 0;
  const size_t helpers = size_t(children_.Count());
  working_.assign(helpers, {});
  asked_.assign(helpers, false);
  if (gone_.size() != helpers) gone_.assign(helpers, false);
  // Until the first helper has answered, the others are not there: the first lines go to it
  // alone, and the rest wait for its answer.
  const size_t head = helpers > 1 && !started_ ? std::min(lines.size(), kFirstLines) : 0;
  if (head > 0) parts_.push_back(lines.first(head));
  const std::span<ImportedLine* const> rest = lines.subspan(head);
  const size_t ways = std::max<size_t>(1, helpers * kPartsPerHelper);
  const size_t share = std::max(kLeastPart, (rest.size() + ways - 1) / ways);
  for (size_t from = 0; from < rest.size(); from += share)
    parts_.push_back(rest.subspan(from, std::min(share, rest.size() - from)));
  if (helpers == 0) return;
  if (head > 0) {
    SendNext(0);
    return;
  }
  // A round a part each, so that the parts sent ahead are spread over every helper.
  for (size_t round = 0; round < kPartsAhead; ++round)
    for (size_t h = 0; h < helpers; ++h) SendNext(h);
}

bool ImportWorkers::SendNext(size_t h) {
  while (next_ < parts_.size() && !gone_[h]) {
    const size_t part = next_;
    if (!working_[h].empty()) {
      size_t bytes = 1;
      for (const ImportedLine* l : parts_[part]) bytes += sizeof(uint32_t) + l->line.size();
      if (bytes > kLargestWaiting) return false;
    }
    ++next_;
    request_.assign(1, utf8_ ? 'u' : 'c');
    for (const ImportedLine* l : parts_[part]) PutPiece(request_, l->line);
    if (children_.Send(int(h), request_)) {
      working_[h].push_back(part);
      asked_[h] = true;
      return true;
    }
    // Gone: what it was sent and has not answered is this process's to make.
    gone_[h] = true;
    left_.push_back(part);
    left_.insert(left_.end(), working_[h].begin(), working_[h].end());
    working_[h].clear();
    asked_[h] = false;
  }
  return false;
}

void ImportWorkers::TopUp(size_t h) {
  while (working_[h].size() < kPartsAhead && SendNext(h)) {
  }
}

bool ImportWorkers::Take(size_t part, std::string_view in) {
  for (ImportedLine* l : parts_[part])
    if (!TakePiece(in, l->record) || !TakePiece(in, l->written) || !TakePiece(in, l->keys))
      return false;
  return true;
}

void ImportWorkers::Finish() {
  const size_t helpers = size_t(children_.Count());
  for (;;) {
    bool whole = false;
    const int h = children_.ReceiveAny(asked_, answer_, whole);
    if (h < 0) break;
    std::deque<size_t>& sent = working_[size_t(h)];
    const size_t part = sent.front();
    sent.pop_front();
    if (!whole) {
      // Gone: nor will the parts it was sent after this one be answered.
      gone_[size_t(h)] = true;
      left_.insert(left_.end(), sent.begin(), sent.end());
      sent.clear();
    }
    asked_[size_t(h)] = !sent.empty();
    if (!whole || !Take(part, answer_)) left_.push_back(part);
    // The first helper's first answer: the others are there now, and each takes its parts.
    if (!started_) {
      started_ = true;
      for (size_t round = 0; round < kPartsAhead; ++round)
        for (size_t k = 1; k < helpers; ++k) SendNext(k);
    }
    TopUp(size_t(h));
  }
  // What no helper is left for (all gone, or none started) is made here.
  for (; next_ < parts_.size(); ++next_) left_.push_back(next_);
  for (size_t part : left_)
    for (ImportedLine* l : parts_[part]) ImportLine(*l, utf8_);
  if (!parts_.empty()) started_ = true;
  parts_.clear();
  left_.clear();
  next_ = 0;
}

}  // namespace ravelo
