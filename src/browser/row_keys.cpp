#include "browser/row_keys.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "browser/written_row.h"
#include "charset/romanize.h"
#include "charset/search_fold.h"
#include "charset/utf8.h"
#include "console/child_workers.h"
#include "records/key_query.h"

namespace ravelo {

namespace {

bool AllAscii(std::string_view s) {
  for (char c : s)
    if (uint8_t(c) >= 0x80) return false;
  return true;
}

// The answer's numbers as varints: most are below 128, so a row's keys and sources take little
// more than the keys themselves.
void PutNumber(std::string& out, uint32_t n) {
  while (n >= 0x80) {
    out += char((n & 0x7F) | 0x80);
    n >>= 7;
  }
  out += char(n);
}

bool TakeNumber(std::string_view& in, uint32_t& n) {
  n = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    if (in.empty()) return false;
    const auto b = uint8_t(in[0]);
    in.remove_prefix(1);
    n |= uint32_t(b & 0x7F) << shift;
    if (b < 0x80) return true;
  }
  return false;
}

// The keys, then their sources as runs of bytes that came from the same place: a spelled word's
// bytes all come from the whole word.
void PutKeys(std::string_view keys, const KeySources& sources, std::string& out) {
  PutNumber(out, uint32_t(keys.size()));
  out += keys;
  for (size_t i = 0; i < sources.begin.size();) {
    size_t j = i + 1;
    while (j < sources.begin.size() && sources.begin[j] == sources.begin[i] &&
           sources.end[j] == sources.end[i])
      ++j;
    PutNumber(out, uint32_t(j - i));
    PutNumber(out, sources.begin[i]);
    PutNumber(out, sources.end[i]);
    i = j;
  }
}

// False for an answer that is not whole, or whose sources lie outside the line.
bool TakeKeys(std::string_view in, size_t lineSize, std::string& keys, KeySources& sources) {
  uint32_t n = 0;
  if (!TakeNumber(in, n) || in.size() < n) return false;
  keys.assign(in.substr(0, n));
  in.remove_prefix(n);
  sources.begin.clear();
  sources.end.clear();
  while (!in.empty()) {
    uint32_t count = 0, begin = 0, end = 0;
    if (!TakeNumber(in, count) || !TakeNumber(in, begin) || !TakeNumber(in, end)) return false;
    if (begin > end || end > lineSize || count > keys.size() - sources.begin.size()) return false;
    sources.begin.insert(sources.begin.end(), count, begin);
    sources.end.insert(sources.end.end(), count, end);
  }
  return sources.begin.size() == keys.size();
}

// The romanizations of the line's pieces that PlaceWritten needs, each with its length.
void PutPieces(std::string_view written, std::string& out) {
  static thread_local std::vector<std::string_view> pieces;
  RomanizedPieces(written, pieces);
  for (std::string_view p : pieces) {
    const std::string roman = Utf8ToCp437(p, CharUse::kText);
    PutNumber(out, uint32_t(roman.size()));
    out += roman;
  }
}

bool TakePieces(std::string_view in, std::vector<std::string>& out) {
  out.clear();
  while (!in.empty()) {
    uint32_t n = 0;
    if (!TakeNumber(in, n) || in.size() < n) return false;
    out.emplace_back(in.substr(0, n));
    in.remove_prefix(n);
  }
  return true;
}

// What a request asks of the helper: its first byte.
constexpr char kAskKeys = 'k', kAskPieces = 'r';

// The helper's job: a line as written in, after what is asked; its whole keys and their sources,
// or its pieces romanized, out.
void ServeRow(std::string_view request, std::string& answer) {
  if (request.empty()) return;
  const char asked = request[0];
  request.remove_prefix(1);
  if (asked == kAskPieces) {
    PutPieces(request, answer);
    return;
  }
  std::string keys;
  KeySources sources;
  AppendSearchKeys(request, keys, &sources);
  PutKeys(keys, sources, answer);
}

// The helper, started when a row first needs it and kept for the run: a copy of the browser
// made then, so it has the rules and dictionaries the browser was given. Once it cannot be
// started or has gone, it is not asked again.
class RowSpeller {
 public:
  // A helper that has not answered a row by then is taken as hung: the view goes on without
  // its highlights rather than wait for it. Its first answer makes its romanizers, which takes
  // a fraction of this on a loaded machine.
  static constexpr int kAnswerWaitMs = 5000;

  // The helper's answer in its compact form, or null.
  const std::string* Ask(char what, std::string_view written) {
    request_.assign(1, what);
    request_ += written;
    for (const Kept& k : kept_)
      if (k.request == request_) return &k.answer;
    if (gone_) return nullptr;
    if (!helper_) helper_ = std::make_unique<ChildWorkers>(1, ServeRow);
    if (helper_->Count() == 0 || !helper_->Send(0, request_) ||
        !helper_->Receive(0, answer_, kAnswerWaitMs)) {
      Gone();
      return nullptr;
    }
    // Rows come back as the view scrolls: a screen's rows and a few more are kept.
    Kept& slot = kept_.size() < kKept ? kept_.emplace_back() : kept_[next_++ % kKept];
    slot.request.swap(request_);
    slot.answer.swap(answer_);
    return &slot.answer;
  }

  // For an answer that does not read as one: the helper is not to be trusted further.
  void Gone() {
    // Killed, not waited for as it is: a helper that answers wrongly may not end when asked.
    if (helper_) helper_->Stop();
    kept_.clear();
    gone_ = true;
  }

 private:
  static constexpr size_t kKept = 48;
  struct Kept {
    std::string request, answer;
  };
  std::unique_ptr<ChildWorkers> helper_;
  bool gone_ = false;
  std::string request_, answer_;
  std::vector<Kept> kept_;
  size_t next_ = 0;
};

RowSpeller& TheRowSpeller() {
  // Rows are drawn on one thread at a time; its helper ends with it.
  static thread_local RowSpeller speller;
  return speller;
}

// The buffers of the row being drawn, kept from row to row.
thread_local std::string firstKey, wholeKeys;
thread_local KeySources firstSources, wholeSources;

}  // namespace

std::pair<uint32_t, uint32_t> RowKeys::Hit(std::string_view typed, bool shrink) {
  for (;;) {
    if (const auto bytes = HitWhole(typed); bytes.first < bytes.second || !shrink) return bytes;
    const size_t lastBlank = typed.rfind(' ');
    if (lastBlank == std::string_view::npos || lastBlank == 0) return {0, 0};
    typed = typed.substr(0, lastBlank);
  }
}

std::pair<uint32_t, uint32_t> RowKeys::HitWhole(std::string_view typed) {
  const KeyQuery q = MakeKeyQuery(typed);
  if (q.folded.empty()) return {0, 0};
  auto at = [&q](const KeySources& sources, size_t p) {
    if (p == std::string::npos || p + q.folded.size() > sources.end.size())
      return std::pair<uint32_t, uint32_t>{0, 0};
    return std::pair{sources.begin[p], sources.end[p + q.folded.size() - 1]};
  };
  if (!folded_) {
    firstKey.clear();
    firstSources.begin.clear();
    firstSources.end.clear();
    AppendWrittenKey(written_, firstKey, firstSources);
    folded_ = true;
  }
  // The first key leads the keys, so a hit in it is the one the whole keys give first.
  if (const size_t p = firstKey.find(q.folded); p != std::string::npos) return at(firstSources, p);
  // A line of ASCII has no key but its fold.
  if (q.asWritten || AllAscii(written_)) return {0, 0};
  if (!asked_) {
    asked_ = true;
    const std::string* answer = TheRowSpeller().Ask(kAskKeys, written_);
    spelled_ = answer != nullptr && TakeKeys(*answer, written_.size(), wholeKeys, wholeSources);
    if (answer != nullptr && !spelled_) TheRowSpeller().Gone();
  }
  if (!spelled_) return {0, 0};
  return at(wholeSources, FindInKeys(wholeKeys, q.folded, false));
}

bool RomanizedByHelper(std::string_view written, std::vector<std::string>& out) {
  // A line of code page 437 characters romanizes nothing: no helper for it.
  static thread_local std::vector<std::string_view> pieces;
  RomanizedPieces(written, pieces);
  out.clear();
  if (pieces.empty()) return true;
  const std::string* answer = TheRowSpeller().Ask(kAskPieces, written);
  if (answer == nullptr) return false;
  if (TakePieces(*answer, out)) return true;
  TheRowSpeller().Gone();
  return false;
}

}  // namespace ravelo
