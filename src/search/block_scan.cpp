#include "search/block_scan.h"

#include <algorithm>
#include <optional>

#include "charset/fold.h"
#include "charset/query.h"
#include "charset/search_keys.h"
#include "console/console.h"
#include "records/entry.h"
#include "records/search_keys_file.h"
#include "search/dialog_texts.h"
#include "search/entry_candidates.h"
#include "search/entry_place.h"
#include "search/keys_filter.h"
#include "search/literal_filter.h"
#include "search/mode_rules.h"
#include "search/record_scanner.h"
#include "search/scan_driver.h"
#include "search/scan_watch.h"
#include "ui/layout.h"
#include "ui/not_found.h"

namespace ravelo {

namespace {

// Two characters folded into 12 bits: pairs that share a number only cost a needless search.
uint16_t Pair(char a, char b) {
  return uint16_t((uint8_t(a) & 63) << 6 | (uint8_t(b) & 63));
}

// The OR terms have the ids 1 to 20, the AND terms 21 to 40.
constexpr int kFirstOrId = 1, kFirstAndId = 1 + kMaxTerms;
static_assert(kFirstAndId + kMaxTerms <= 64);
// An AND term this many times as common as the rarest is not looked for by the filter.
constexpr double kCommonTimes = 100;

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

// The entries of one run of the scan: a "NAME:" record opens one or closes the open one, any other
// record is collected into the open one. On a find, `found` is where the view shows the entry, and
// the record buffer is left on a record that exists.
//
// The stretches between entries are skipped to the next "NAME:" record, and so are the entries
// that cannot pass by the terms the filter found in their records.
class EntryScan : public ScanTest {
 public:
  // keys: the search keys beside the record file, which the entries are tested on where given;
  // skipEntries: whether the filter's findings (in the keys, then) rule some entries out.
  // plan: how the filter looks for the terms in the keys, where it does.
  // candidates: the index's, where it narrows the scan.
  EntryScan(Console& con, const EntryMatcher& test, std::string& text, bool skipEntries,
            SearchKeys* keys, const EntryMatcher::KeysPlan* plan, EntryCandidates* candidates)
      : con_(con),
        test_(test),
        text_(text),
        skipEntries_(skipEntries),
        keys_(keys),
        plan_(plan),
        candidates_(candidates) {
    text_.clear();
  }

  bool NextRead(RecordScanner& scanner, int64_t from, int64_t limit, int64_t& next) override;
  bool Take(int64_t& n, bool pastEnd) override;

  int64_t found = 0;  // the bottom line that shows the entry that passed

 private:
  bool SkipFailingEntry(RecordScanner& scanner, int64_t mark, int64_t& close) const;
  bool CloseEntry(int64_t& n);
  void DropEntry();
  bool LastEntryPasses(int64_t n);
  void Place(int hitPosition, const Entry& entry);
  bool EntryPasses(int& hitPosition) const {
    return keys_ ? test_.PassesKeys(entryKeys_, hitPosition) : test_.Passes(text_, hitPosition);
  }

  Console& con_;
  const EntryMatcher& test_;
  std::string& text_;       // the open entry's text
  const bool skipEntries_;  // whether some entries cannot pass by what the filter finds
  int64_t blockStart_ = 0;  // the open entry's "NAME:" record; 0 while none is open
  SearchKeys* keys_;
  const EntryMatcher::KeysPlan* plan_;
  EntryCandidates* candidates_;
  EntryKeys entryKeys_;  // the open entry's keys, when the keys are there
  std::string recordKeys_;
};

// While an entry is open, its next record; else the next "NAME:" record (or the end record),
// past the entries that fail unread.
bool EntryScan::NextRead(RecordScanner& scanner, int64_t from, int64_t limit, int64_t& next) {
  if (blockStart_ > 0) {
    next = from;
    return true;
  }
  for (;;) {
    if (candidates_) from = candidates_->SkipFrom(scanner, from);
    next = scanner.NextMark(from);
    const bool mark = scanner.EndRecord() == 0 || next < scanner.EndRecord();
    if (mark && next >= limit) return false;
    if (!(mark && SkipFailingEntry(scanner, next, from))) return true;
  }
}

// When the entry opened by the record mark cannot pass by what the filter found in its records,
// sets close to the record that closes it and says so.
bool EntryScan::SkipFailingEntry(RecordScanner& scanner, int64_t mark, int64_t& close) const {
  if (!skipEntries_) return false;
  uint64_t ids = 0;
  const int64_t end = scanner.EntryEnd(mark, ids);
  if (plan_ ? test_.MayPass(ids, *plan_) : test_.MayPass(ids)) return false;
  close = end;
  return true;
}

bool EntryScan::Take(int64_t& n, bool pastEnd) {
  const std::string& record = con_.RecordBuffer(kRecordFile);
  if (StartsEntry(record)) {
    if (blockStart_ == 0) {
      // NextRead has already passed over the entries that fail unread.
      blockStart_ = n;
      text_.clear();
      entryKeys_.Clear();
    } else if (CloseEntry(n)) {
      return true;
    }
  }
  if (!pastEnd) {
    if (blockStart_ > 0 && keys_) {
      keys_->Keys(n, recordKeys_);
      entryKeys_.Add(recordKeys_);
    } else if (blockStart_ > 0) {
      CollectEntryRecord(record, text_);
    }
    return false;
  }
  return LastEntryPasses(n);
}

// The record at n holds "NAME:": the open entry is complete. True when it passes.
bool EntryScan::CloseEntry(int64_t& n) {
  int hitPosition = 0;
  if (EntryPasses(hitPosition)) {
    Place(hitPosition, Entry{blockStart_, n});
    return true;
  }
  --n;  // read this record again so that it opens the next entry
  DropEntry();
  return false;
}

void EntryScan::DropEntry() {
  blockStart_ = 0;
  text_.clear();
  entryKeys_.Clear();
}

// The read at n went past the end of the file. The file's last entry has no "NAME:" record after
// it: it ends with the file. True when it passes; else it is dropped.
bool EntryScan::LastEntryPasses(int64_t n) {
  int hitPosition = 0;
  // A read past the end holds no "NAME:", so an open entry began before n and is never empty.
  if (blockStart_ > 0 && EntryPasses(hitPosition)) {
    const Entry last{blockStart_, n};
    Place(hitPosition, last);
    // The entry's last record, so that the browser does not take the view back one record.
    con_.ReadRecord(kRecordFile, last.Last());
    return true;
  }
  DropEntry();
  return false;
}

// Where the view shows the entry, by the same rule as N and the searches in a filtered view.
void EntryScan::Place(int hitPosition, const Entry& entry) {
  // A hit in the keys is placed within the lines as written (EntryKeys::WrittenPlace).
  const size_t size = keys_ ? entryKeys_.written.size() : text_.size();
  found = FoundBottomLine(EntryFound{entry, hitPosition, int64_t(size)}, ViewRows(con_));
}

}  // namespace

void CollectEntryRecord(std::string_view record, std::string& text) {
  size_t len = record.size();
  while (len >= 8 && record.compare(len - 8, 8, "        ") == 0) len -= 8;
  while (len > 0 && record[len - 1] == ' ') --len;
  const size_t at = text.size();
  text.resize(at + len + 1);
  FoldTo(std::string_view(record).substr(0, len), text.data() + at);
  text[at + len] = ' ';
}

bool BuildEntryFilter(const EntryMatcher& test, LiteralFilter& filter) {
  filter.Add(kEntryMark, false, RecordScanner::kMark);
  test.AddTerms(filter);
  // When an entry without any term may pass, every entry may.
  return !test.MayPass(0);
}

bool BuildKeysFilter(const EntryMatcher& test, std::string_view sample, LiteralFilter& records,
                     LiteralFilter& keys, EntryMatcher::KeysPlan& plan) {
  records.Add(kEntryMark, false, RecordScanner::kMark);
  plan = test.PlanKeys(sample);
  test.AddTerms(keys, plan);
  return !test.MayPass(0, plan);
}

EntryMatcher::EntryMatcher(const SearchState& s) : mode_(s.mode) {
  for (const Query& t : s.orTerms.Used()) or_.push_back(Prepare(t));
  for (const Query& t : s.andTerms.Used()) and_.push_back(Prepare(t));
  // The filter looks for the terms the mode looks for, but cannot for a term of blanks only.
  // Of the AND terms it skips those far more common than the rarest: an entry needs the rarest
  // anyway, and a common term would stop the filter on nearly every record.
  const ModeRule& rule = RuleOf(mode_);
  auto ids = [&](const std::vector<Term>& terms, int firstId, uint64_t& mask, bool common) {
    double rarest = -1;
    std::vector<double> commonness;
    for (const Term& t : terms) {
      const std::string_view anchor = Anchor(t.text);
      commonness.push_back(anchor.empty() ? -1 : LiteralFilter::Commonness(anchor, true));
      if (commonness.back() >= 0 && (rarest < 0 || commonness.back() < rarest))
        rarest = commonness.back();
    }
    for (size_t k = 0; k < terms.size(); ++k) {
      const uint64_t bit = 1ull << (firstId + int(k));
      mask |= bit;
      if (commonness[k] < 0 || (common && commonness[k] > kCommonTimes * rarest)) anywhere_ |= bit;
    }
  };
  if (rule.looksForOr) ids(or_, kFirstOrId, orIds_, false);
  if (rule.LooksForAnd()) ids(and_, kFirstAndId, andIds_, true);
}

namespace {

// How many times the text occurs in the sample, up to a point.
int Occurrences(std::string_view sample, std::string_view text) {
  constexpr int kEnough = 4096;
  int n = 0;
  for (size_t at = sample.find(text); at != std::string_view::npos && n < kEnough;
       at = sample.find(text, at + text.size()))
    ++n;
  return n;
}

}  // namespace

// On the keys the terms are looked for whole, as they are compared there: the keys of two records
// are never joined, so a term lies in one record's keys, blanks and all. The byte weights that
// rank the terms on the records are no guide to the keys' words ("+00 555" has rare bytes and is
// in every entry), so the terms are ranked by how often they occur in a sample.
EntryMatcher::KeysPlan EntryMatcher::PlanKeys(std::string_view sample) const {
  KeysPlan plan;
  const ModeRule& rule = RuleOf(mode_);
  int rarestAnd = -1, orUnion = 0;
  std::vector<int> andCounts(and_.size(), -1);
  auto weigh = [&](const std::vector<Term>& terms, int firstId, uint64_t mask, bool isAnd) {
    for (size_t k = 0; k < terms.size(); ++k) {
      const uint64_t bit = 1ull << (firstId + int(k));
      if (!(mask & bit)) continue;
      const std::string& folded = terms[k].key.folded;
      // An empty text is in every entry; a line feed is in no record's keys but joins two; a
      // typed character without a spelling occurs nowhere, which MayPass need not know.
      if (folded.empty() || folded.find('\n') != std::string::npos || !CanMatch(terms[k].text)) {
        plan.anywhere |= bit;
        continue;
      }
      if (!terms[k].key.asWritten) plan.exact |= bit;
      const int n = Occurrences(sample, folded);
      if (isAnd) {
        andCounts[k] = n;
        if (rarestAnd < 0 || n < rarestAnd) rarestAnd = n;
      } else {
        orUnion += n;
      }
    }
  };
  weigh(or_, kFirstOrId, orIds_, false);
  weigh(and_, kFirstAndId, andIds_, true);
  // An entry needs the rarest AND term anyway: the AND terms far more common than it would only
  // stop the filter at nearly every record, and so, where an entry needs both, would the OR
  // terms when together they are.
  const int common = 4 * (rarestAnd + 4);
  for (size_t k = 0; k < and_.size(); ++k) {
    if (andCounts[k] > common) plan.anywhere |= 1ull << (kFirstAndId + int(k));
  }
  if (rule.passes == ModeRule::Passes::kOnBoth && rarestAnd >= 0 && orUnion > common)
    plan.anywhere |= orIds_;
  return plan;
}

EntryMatcher::Term EntryMatcher::Prepare(const Query& term) {
  Term t{term.Compared(), {}, MakeKeyQuery(term.Written()), {}};
  for (size_t i = 1; i < t.text.size(); ++i) t.pairs.push_back(Pair(t.text[i - 1], t.text[i]));
  const std::string& k = t.key.folded;
  for (size_t i = 1; i < k.size(); ++i) t.keyPairs.push_back(Pair(k[i - 1], k[i]));
  return t;
}

bool EntryMatcher::OccursInKeys(const EntryKeys& keys, const Term& term, int& position) const {
  if (!CanMatch(term.text)) return false;  // a typed character without a spelling
  for (uint16_t pair : term.keyPairs) {
    if (pairStamp_[pair] != stamp_) return false;
  }
  const std::string& text = term.key.asWritten ? keys.written : keys.all;
  const size_t at = text.find(term.key.folded);
  if (at == std::string::npos) return false;
  const size_t place = term.key.asWritten ? at : keys.WrittenPlace(at);
  position = int(std::min<size_t>(place, INT32_MAX - 1)) + 1;
  return true;
}

size_t EntryKeys::WrittenPlace(size_t at) const {
  // The last of the given byte before `from` in text, or npos.
  auto lastBefore = [](std::string_view text, char c, size_t from) {
    return from == 0 ? std::string_view::npos : text.rfind(c, from - 1);
  };
  const size_t feed = lastBefore(all, '\n', at);
  const size_t begin = feed == std::string::npos ? 0 : feed + 1;
  const auto record = std::count(all.begin(), all.begin() + ptrdiff_t(begin), '\n');
  size_t writtenBegin = 0;
  for (ptrdiff_t r = 0; r < record; ++r) writtenBegin = written.find('\n', writtenBegin) + 1;
  const size_t writtenLength = written.find('\n', writtenBegin) - writtenBegin;
  // The key the hit lies in: the line as written itself, or a spelling of the whole line, in which
  // the hit's place is taken in proportion to the line's.
  const std::string_view line = std::string_view(all).substr(begin, all.find('\n', begin) - begin);
  const size_t offset = at - begin;
  const size_t separator = lastBefore(line, kKeySeparator, offset);
  if (separator == std::string_view::npos) return writtenBegin + offset;
  const size_t keyBegin = separator + 1;
  const size_t keyEnd = std::min(line.find(kKeySeparator, keyBegin), line.size());
  const size_t keyLength = std::max<size_t>(keyEnd - keyBegin, 1);
  return writtenBegin + writtenLength * (offset - keyBegin) / keyLength;
}

void EntryKeys::Add(std::string_view recordKeys) {
  all.append(recordKeys);
  all += '\n';
  written.append(recordKeys.substr(0, recordKeys.find(kKeySeparator)));
  written += '\n';
}

bool EntryMatcher::Occurs(std::string_view text, const Term& term, int& position) const {
  for (uint16_t pair : term.pairs) {
    if (pairStamp_[pair] != stamp_) return false;
  }
  const size_t at = FindFolded(text, term.text);
  if (at == std::string_view::npos) return false;
  position = int(at) + 1;
  return true;
}

void EntryMatcher::AddTerms(LiteralFilter& filter) const {
  auto add = [&](const std::vector<Term>& terms, int firstId, uint64_t ids) {
    for (size_t k = 0; k < terms.size(); ++k) {
      const int id = firstId + int(k);
      if ((ids & ~anywhere_) >> id & 1) {
        filter.Add(Anchor(terms[k].text), true, id, LiteralFilter::LookUp::kRarest);
      }
    }
  };
  add(or_, kFirstOrId, orIds_);
  add(and_, kFirstAndId, andIds_);
}

void EntryMatcher::AddTerms(LiteralFilter& filter, const KeysPlan& plan) const {
  auto add = [&](const std::vector<Term>& terms, int firstId, uint64_t ids) {
    for (size_t k = 0; k < terms.size(); ++k) {
      const int id = firstId + int(k);
      // The keys are folded already: their bytes are compared as they are.
      if ((ids & ~plan.anywhere) >> id & 1)
        filter.Add(terms[k].key.folded, false, id, LiteralFilter::LookUp::kRarest);
    }
  };
  add(or_, kFirstOrId, orIds_);
  add(and_, kFirstAndId, andIds_);
}

bool EntryMatcher::MayPass(uint64_t ids) const {
  ids |= anywhere_;
  return RuleOf(mode_).Decide((ids & orIds_) != 0, (ids & andIds_) == andIds_);
}

bool EntryMatcher::MayPass(uint64_t ids, const KeysPlan& plan) const {
  ids |= plan.anywhere;
  return RuleOf(mode_).Decide((ids & orIds_) != 0, (ids & andIds_) == andIds_);
}

std::vector<const KeyQuery*> EntryMatcher::KeyTerms(bool ors) const {
  std::vector<const KeyQuery*> keys;
  for (const Term& t : ors ? or_ : and_) keys.push_back(&t.key);
  return keys;
}

bool EntryMatcher::SurelyPasses(uint64_t ids, const KeysPlan& plan) const {
  if (ids & kUnreadKeys) return false;
  const uint64_t found = ids & plan.exact & ~plan.anywhere;
  return RuleOf(mode_).Decide((found & orIds_) != 0, (andIds_ & ~found) == 0);
}

EntrySettle EntryMatcher::Settle(const KeysPlan& plan, int markId, size_t markLength) const {
  EntrySettle s;
  s.rule = RuleOf(mode_);
  s.orIds = orIds_;
  s.andIds = andIds_;
  s.exact = plan.exact & ~plan.anywhere & ~kUnreadKeys;
  s.markIds = 1ull << markId;
  s.markLength = markLength;
  // Where not even every term found exactly settles an entry (an AND term left to the test), the
  // keys are read whole, without parting them into entries.
  s.on = s.Settled(s.exact);
  return s;
}

void EntryMatcher::StampPairs(std::string_view text) const {
  if (++stamp_ == 0) {  // the stamps went round: forget them all
    std::fill(pairStamp_.begin(), pairStamp_.end(), uint8_t(0));
    stamp_ = 1;
  }
  uint8_t* const stamps = pairStamp_.data();
  const uint8_t stamp = stamp_;
  for (size_t i = 1; i < text.size(); ++i) stamps[Pair(text[i - 1], text[i])] = stamp;
}

template <class Test>
bool EntryMatcher::Decide(const Test& occurs, int& hitPosition) const {
  const ModeRule& rule = RuleOf(mode_);
  bool orHit = false;
  if (rule.looksForOr) {
    for (const auto& term : or_) {
      if (occurs(term, hitPosition)) {
        orHit = true;
        break;
      }
    }
  }
  if (!rule.LooksForAnd()) return rule.Decide(orHit, false);
  // An entry that fails has no hit position to place the view by: when it cannot pass, the AND
  // terms need not be looked for, and a missing one ends the test unless the OR hit passes it.
  if (!rule.Decide(orHit, true)) return false;
  const bool passesAnyway = rule.Decide(orHit, false);
  for (const auto& term : and_) {
    if (!occurs(term, hitPosition) && !passesAnyway) return false;
  }
  return true;
}

bool EntryMatcher::Passes(std::string_view text, int& hitPosition) const {
  hitPosition = 0;
  StampPairs(text);
  return Decide([&](const Term& t, int& p) { return Occurs(text, t, p); }, hitPosition);
}

bool EntryMatcher::PassesKeys(const EntryKeys& keys, int& hitPosition) const {
  hitPosition = 0;
  StampPairs(keys.all);
  return Decide([&](const Term& t, int& p) { return OccursInKeys(keys, t, p); }, hitPosition);
}

ViewMove BlockScan(Console& con, const PopupPanel& panel, int64_t bottomLine, float delayFactor,
                   const EntryMatcher& test) {
  std::string text;
  text.reserve(4096);
  bool restarted = false;
  // The keys, where the record file has them, compare the lines as written and their spellings:
  // the filter then looks for the terms in them, and for the entry mark in the records.
  SearchKeys keys(con);
  const bool useKeys = keys.Open() == KeysState::kUsable;
  LiteralFilter filter, keyFilter(LiteralFilter::Stride::kWidest, kKeysLookUpWidth);
  EntryMatcher::KeysPlan plan;
  KeysFilter keysFilter{KeysBlockReader(), &keyFilter, {}, {}};
  bool skipEntries = false;
  if (useKeys) {
    keysFilter.reader = KeysBlockReader(con, keys);
    skipEntries = BuildKeysFilter(test, KeysSample(keysFilter.reader), filter, keyFilter, plan);
    // An entry's keys are read on only until they settle its test.
    keysFilter.settle = test.Settle(plan, RecordScanner::kMark, kEntryMark.size());
  } else {
    skipEntries = BuildEntryFilter(test, filter);
  }
  const KeysFilter* scanKeys = useKeys && skipEntries ? &keysFilter : nullptr;
  std::optional<EntryCandidates> candidates;
  if (scanKeys) candidates = EntryCandidates::For(test, keys);
  for (;;) {
    con.ReadRecord(kRecordFile, bottomLine);
    // A view past the end of the file: the run ends at once.
    const bool pastEnd = con.AtEndOfFile(kRecordFile);
    EntryScan scan(con, test, text, skipEntries, useKeys ? &keys : nullptr,
                   useKeys ? &plan : nullptr, candidates ? &*candidates : nullptr);
    ScanWatch watch(con, FaceRow(panel.geometry, 1), panel.geometry.left, kSearchingNotice);
    bool found = false;
    try {
      found = !pastEnd &&
              ScanRecords(con, filter, kEntryMark.size(), bottomLine, scan, &watch, scanKeys);
    } catch (const ScanStopped&) {
      // Esc: the view stays where the search left it, without a message and without a second
      // run.
      con.ReadRecord(kRecordFile, bottomLine);
      ClosePanel(con, panel);
      return restarted ? ViewMove(bottomLine) : std::nullopt;
    }
    if (!found) {
      con.ReadRecord(kRecordFile, bottomLine);
      ShowNotFound(con, FaceRow(panel.geometry, 1), panel.geometry.left, kTermsNotFound,
                   delayFactor);
    }
    ClosePanel(con, panel);
    if (found) return scan.found;
    if (restarted) return bottomLine;
    if (!pastEnd) return std::nullopt;
    // A view past the end of the file starts again from the first page, once: a file too short
    // to hold a first page must not loop for ever.
    restarted = true;
    bottomLine = FirstBottomLine(con);
  }
}

}  // namespace ravelo
