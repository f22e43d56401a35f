#include "search/block_scan.h"

#include <algorithm>

#include "charset/fold.h"
#include "charset/romanize.h"
#include "search/literal_filter.h"
#include "search/record_scanner.h"
#include "ui/layout.h"
#include "ui/not_found.h"

namespace ravelo {

namespace {

constexpr std::string_view kNotFound = " text strings not found...                             ";
static_assert(kNotFound.size() == 55);

// Two characters folded into 12 bits: pairs that share a number only cost a needless search.
uint16_t Pair(char a, char b) {
  return uint16_t((uint8_t(a) & 63) << 6 | (uint8_t(b) & 63));
}

// Appends the record without its trailing blanks, folded, and one joining blank.
void Collect(std::string_view record, std::string& text) {
  size_t len = record.size();
  while (len >= 8 && record.compare(len - 8, 8, "        ") == 0) len -= 8;
  while (len > 0 && record[len - 1] == ' ') --len;
  const size_t at = text.size();
  text.resize(at + len + 1);
  FoldTo(std::string_view(record).substr(0, len), text.data() + at);
  text[at + len] = ' ';
}

enum class RunEnd { kFound, kNotFound, kPastEnd };

// The longest stretch of a term without a blank: wherever the term occurs in an entry's text,
// that stretch lies whole inside one of the entry's records (the records are joined by a blank).
std::string_view Anchor(std::string_view term) {
  std::string_view best;
  for (size_t i = 0; i < term.size();) {
    const size_t end = std::min(term.find(' ', i), term.size());
    if (end - i > best.size()) best = term.substr(i, end - i);
    i = end + 1;
  }
  return best;
}

// What a block scan ahead of the record reads looks for: the entry mark, and the anchors of the
// terms of which a passing entry holds one. False when such a term has no anchor (it is blanks
// only): then every entry is read.
bool BuildFilter(const EntryTest& test, LiteralFilter& filter) {
  filter.Add(kEntryMark, false, RecordScanner::kMark);
  std::vector<std::string_view> anchors;
  for (std::string_view term : test.NeededTerms()) {
    anchors.push_back(Anchor(term));
    if (anchors.back().empty()) return false;
  }
  for (std::string_view anchor : anchors) filter.Add(anchor, true, RecordScanner::kHit);
  return true;
}

// One run of the scan. On a find, bottomLine is placed on the entry and the record buffer is
// left on a record that exists.
//
// The records are read one by one only where a block scan ahead of the reads found something: the
// stretches between entries are skipped to the next "NAME:" record, and so are entries in which no
// term can occur when such an entry cannot pass. The second pass ends once it reaches an entry
// that starts after bottomLine, when the file still ends where the first pass found it ends: from
// there on it would read what the first pass read.
class EntryScan {
 public:
  EntryScan(Console& con, int64_t& bottomLine, const EntryTest& test, std::string& text);
  RunEnd Run();

 private:
  bool SkipToNextEntry();
  bool SkipFailingEntry(int64_t mark);
  bool TakeRecord(bool pastEnd);
  void OpenEntry(bool pastEnd);
  bool CloseEntry();
  void DropEntry();
  bool LastEntryPasses();
  void Wrap();
  void Place(int hitPosition);

  Console& con_;
  int64_t& bottomLine_;
  const EntryTest& test_;
  std::string& text_;  // the open entry's text
  LiteralFilter filter_;
  RecordScanner scanner_;
  bool skipEntries_ = false;  // whether an entry without any term fails
  int64_t start_, n_;         // bottomLine at the start; the record read last
  int64_t blockStart_ = 0;    // the open entry's "NAME:" record; 0 while none is open
  bool wrapped_ = false;
  int64_t firstEnd_ = 0, firstEndBytes_ = 0;  // where the first pass found the file's end
};

EntryScan::EntryScan(Console& con, int64_t& bottomLine, const EntryTest& test, std::string& text)
    : con_(con),
      bottomLine_(bottomLine),
      test_(test),
      text_(text),
      scanner_(con, kRecordFile, filter_, kRecordLength, kEntryMark.size()),
      start_(bottomLine),
      n_(bottomLine) {
  int hitPosition = 0;
  skipEntries_ = BuildFilter(test, filter_) && !test.Passes("", hitPosition);
}

RunEnd EntryScan::Run() {
  con_.ReadRecord(kRecordFile, bottomLine_);
  text_.clear();
  scanner_.Restart(n_ + 1);
  for (;;) {
    if (con_.AtEndOfFile(kRecordFile)) return RunEnd::kPastEnd;
    if (blockStart_ == 0 && !SkipToNextEntry()) return RunEnd::kNotFound;
    ++n_;
    con_.ReadRecord(kRecordFile, n_);
    const bool pastEnd = con_.AtEndOfFile(kRecordFile);
    if (TakeRecord(pastEnd)) return RunEnd::kFound;
    if (!pastEnd) continue;
    if (LastEntryPasses()) return RunEnd::kFound;
    if (wrapped_) return RunEnd::kNotFound;
    Wrap();
  }
}

// Moves n to the record before the next "NAME:" record (or the end record), past the entries that
// fail unread. False when the second pass has got to what the first pass read.
bool EntryScan::SkipToNextEntry() {
  for (;;) {
    const int64_t next = scanner_.NextMark(n_ + 1);
    const bool mark = scanner_.EndRecord() == 0 || next < scanner_.EndRecord();
    if (wrapped_ && mark && next > start_ && scanner_.LengthIs(firstEnd_, firstEndBytes_)) {
      return false;
    }
    // The last record read is still a whole one, as the record that opened the entry would be.
    if (!(mark && SkipFailingEntry(next))) {
      n_ = next - 1;
      return true;
    }
  }
}

// When entries without any term fail and the entry opened by the record mark holds none, moves n
// to the record before the next "NAME:" record and says so.
bool EntryScan::SkipFailingEntry(int64_t mark) {
  if (!skipEntries_) return false;
  const int64_t close = scanner_.NextMark(mark + 1);
  if (scanner_.NextHit(mark, close) < close) return false;
  n_ = close - 1;
  return true;
}

// Puts the record just read at n into the entries: a "NAME:" record opens one or closes the open
// one, any other record is collected into the open one. True when the entry it closed passes.
bool EntryScan::TakeRecord(bool pastEnd) {
  const std::string& record = con_.RecordBuffer(kRecordFile);
  if (record.find(kEntryMark) != std::string::npos) {
    if (blockStart_ == 0) {
      OpenEntry(pastEnd);
    } else if (CloseEntry()) {
      return true;
    }
  }
  if (!pastEnd && blockStart_ > 0) Collect(record, text_);
  return false;
}

void EntryScan::OpenEntry(bool pastEnd) {
  blockStart_ = n_;
  text_.clear();
  if (!pastEnd && SkipFailingEntry(n_)) blockStart_ = 0;
}

// The record at n holds "NAME:": the open entry is complete. True when it passes.
bool EntryScan::CloseEntry() {
  int hitPosition = 0;
  if (test_.Passes(text_, hitPosition)) {
    Place(hitPosition);
    return true;
  }
  --n_;  // read this record again so that it opens the next entry
  DropEntry();
  return false;
}

void EntryScan::DropEntry() {
  blockStart_ = 0;
  text_.clear();
}

// The read at n went past the end of the file. The file's last entry has no "NAME:" record after
// it: it ends with the file. True when it passes; else it is dropped.
bool EntryScan::LastEntryPasses() {
  int hitPosition = 0;
  if (blockStart_ > 0 && blockStart_ < n_ && test_.Passes(text_, hitPosition)) {
    Place(hitPosition);
    // The entry's last record, so that the browser does not take the view back one record.
    con_.ReadRecord(kRecordFile, n_ - 1);
    return true;
  }
  DropEntry();
  return false;
}

// The second pass starts at record 1.
void EntryScan::Wrap() {
  wrapped_ = true;
  n_ = 0;
  con_.ReadRecord(kRecordFile, 1);
  firstEnd_ = scanner_.EndRecord();
  firstEndBytes_ = scanner_.EndBytes();
  scanner_.Restart(1);
}

// n is the record that closed the entry: the next "NAME:" record, or the first past the end.
void EntryScan::Place(int hitPosition) {
  if (2 * int64_t(hitPosition) < int64_t(text_.size())) {
    bottomLine_ = blockStart_ + kViewRows - 1;
  } else {
    bottomLine_ = n_ - 1;
  }
}

}  // namespace

EntryTest::EntryTest(const SearchState& s) : mode_(s.mode) {
  for (int k = 1; k <= s.orCount && k <= kMaxTerms; ++k)
    or_.push_back(Prepare(s.orTerms[size_t(k)]));
  for (int k = 1; k <= s.andCount && k <= kMaxTerms; ++k) {
    and_.push_back(Prepare(s.andTerms[size_t(k)]));
  }
}

EntryTest::Term EntryTest::Prepare(const std::string& stored) {
  Term t{Folded(stored), {}};
  for (size_t i = 1; i < t.text.size(); ++i) t.pairs.push_back(Pair(t.text[i - 1], t.text[i]));
  return t;
}

bool EntryTest::Occurs(std::string_view text, const Term& term, int& position) const {
  if (!CanMatch(term.text)) return false;
  for (uint16_t pair : term.pairs) {
    if (pairStamp_[pair] != stamp_) return false;
  }
  const size_t at = text.find(term.text);
  if (at == std::string_view::npos) return false;
  position = int(at) + 1;
  return true;
}

std::vector<std::string_view> EntryTest::NeededTerms() const {
  // The AND terms must all occur: one of them is enough to look for, the longest, which is
  // likely the rarest.
  std::string_view longestAnd;
  for (const auto& t : and_) {
    if (t.text.size() > longestAnd.size() || longestAnd.empty()) longestAnd = t.text;
  }
  const bool anyAnd = !and_.empty();
  std::vector<std::string_view> terms;
  const bool ors = mode_ == SearchMode::kOr || mode_ == SearchMode::kAndSlashOr ||
                   (mode_ == SearchMode::kAndPlusOr && !anyAnd);
  if (ors) {
    for (const auto& t : or_) terms.push_back(t.text);
  }
  if (mode_ != SearchMode::kOr && anyAnd) terms.push_back(longestAnd);
  return terms;
}

bool EntryTest::Passes(std::string_view text, int& hitPosition) const {
  hitPosition = 0;
  if (++stamp_ == 0) {  // the stamps went round: forget them all
    std::fill(pairStamp_.begin(), pairStamp_.end(), uint8_t(0));
    stamp_ = 1;
  }
  uint8_t* const stamps = pairStamp_.data();
  const uint8_t stamp = stamp_;
  for (size_t i = 1; i < text.size(); ++i) stamps[Pair(text[i - 1], text[i])] = stamp;
  bool orHit = false;
  if (mode_ == SearchMode::kOr || mode_ == SearchMode::kAndPlusOr ||
      mode_ == SearchMode::kAndSlashOr) {
    for (const auto& term : or_) {
      if (Occurs(text, term, hitPosition)) {
        orHit = true;
        break;
      }
    }
  }
  if (mode_ == SearchMode::kOr) return orHit;
  // Without an OR hit, a missing AND term fails the entry, so the rest need not be looked for;
  // an entry that fails has no hit position to place the view by.
  if (mode_ == SearchMode::kAndPlusOr && !orHit) return false;
  for (const auto& term : and_) {
    if (!Occurs(text, term, hitPosition) && !(mode_ == SearchMode::kAndSlashOr && orHit))
      return false;
  }
  return true;
}

bool BlockScan(Console& con, const PopupPanel& panel, int64_t& bottomLine, float delayFactor,
               const EntryTest& test) {
  bool found = false;
  std::string text;
  text.reserve(4096);
  bool restarted = false;
  for (;;) {
    const RunEnd end = EntryScan(con, bottomLine, test, text).Run();
    if (end == RunEnd::kFound) {
      found = true;
    } else {
      con.ReadRecord(kRecordFile, bottomLine);
      ShowNotFound(con, 4, panel.geometry.left, kNotFound, delayFactor);
    }
    ClosePanel(con, panel);
    // A view past the end of the file starts again from the first page, once: a file too short
    // to hold a first page must not loop for ever.
    if (end != RunEnd::kPastEnd || restarted) return found;
    restarted = true;
    bottomLine = kFirstBottomLine;
  }
}

}  // namespace ravelo
