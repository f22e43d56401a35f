#include "search/entry_find.h"

#include <optional>
#include <string>
#include <string_view>

#include "charset/fold.h"
#include "charset/query.h"
#include "charset/romanize.h"
#include "records/entry.h"
#include "records/key_query.h"
#include "records/search_keys_file.h"
#include "search/block_prefetch.h"
#include "search/block_scan.h"
#include "search/entry_candidates.h"
#include "search/keys_filter.h"
#include "search/literal_filter.h"
#include "search/record_scanner.h"
#include "search/scan_watch.h"
#include "search/search_state.h"
#include "ui/layout.h"

namespace ravelo {

namespace {

constexpr const char* kChanged = "RAVELO-D.RND changed while it was read";
// The terms are tested on an entry's whole text, which is held while it is tested: an entry
// longer than this (a file without "NAME:", a huge sparse one) is refused, not held. Real entries
// have tens of lines.
constexpr int64_t kMaxEntryLines = 1 << 18;
constexpr int64_t kStopEvery = 256;

SearchMode ModeOf(const EntryQuery& q) {
  if (q.all.empty()) return SearchMode::kOr;
  if (q.any.empty()) return SearchMode::kAnd;
  return q.either ? SearchMode::kAndSlashOr : SearchMode::kAndPlusOr;
}

void FillTerms(const std::vector<std::string>& from, const std::vector<std::string>& written,
               TermSet& to) {
  for (size_t i = 0; i < from.size(); ++i)
    if (!to.Add(i < written.size() ? Query(from[i], written[i]) : Query(from[i]))) break;
}

// One pass over the entries, with the test of the text or of the terms.
class EntryFinder {
 public:
  EntryFinder(Console& con, const EntryQuery& query)
      : con_(con), state_(ors_, ands_), length_(con.FileLength(kRecordFile)) {
    if (query.all.empty() && query.any.empty()) {
      text_ = Query(query.text);
      // With the keys beside the record file, they say which records hold the text.
      if (keys_.Open() == KeysState::kUsable) {
        keyQuery_ = MakeKeyQuery(query.written.empty() ? query.text : query.written);
        // The index, where it answers for the text, skips the scan past the entries without it.
        candidates_ = EntryCandidates::ForText(keyQuery_, keys_);
      }
      filter_.Add(kEntryMark, false, RecordScanner::kMark);
      // A text compared with every key of a record is found where it lies by the helpers that
      // read the blocks ahead, in the keys they filter beside the records: the scan's own thread
      // then reads no keys of its own. A text compared with the lines as written alone may also
      // match a spelling there, so it is looked for in the keys here.
      const std::string& folded = keyQuery_.folded;
      textOnKeys_ = keys_.Usable() && !keyQuery_.asWritten && !folded.empty() &&
                    folded.find('\n') == std::string::npos;
      if (textOnKeys_) {
        keyFilter_.Add(folded, false, RecordScanner::kHit, LiteralFilter::LookUp::kRarest);
        keysFilter_ = {KeysBlockReader(con_, keys_), &keyFilter_, {}, Marks(query)};
        keysFilter_.settle.markLength = kEntryMark.size();
      } else {
        filter_.Add(text_.Compared(), true, RecordScanner::kHit, LiteralFilter::LookUp::kRarest);
      }
      skipEntries_ = true;
      scanner_.emplace(con, kRecordFile, filter_, kRecordLength, kEntryMark.size(),
                       textOnKeys_ ? &keysFilter_ : nullptr);
    } else {
      state_.mode = ModeOf(query);
      FillTerms(query.any, query.anyWritten, ors_);
      FillTerms(query.all, query.allWritten, ands_);
      const bool onKeys = keys_.Open() == KeysState::kUsable;
      StartTerms(onKeys, Marks(query));
    }
  }

  EntryFinder(Console& con, const SearchState& search)
      : con_(con), state_(ors_, ands_), length_(con.FileLength(kRecordFile)) {
    state_.mode = search.mode;
    ors_ = search.orTerms;
    ands_ = search.andTerms;
    // On the keys where they are, as F5 itself tests an entry.
    StartTerms(keys_.Open() == KeysState::kUsable, {});
  }

  int64_t Run(const EntryTaker& take, const std::function<bool()>& stop = {}) {
    int64_t tested = 0;
    int64_t found = 0;
    if (!test_ && !CanMatch(text_.Compared()))
      return found;  // a typed character without a spelling
    RecordScanner& scanner = *scanner_;
    scanner.Restart(1);
    // Every entry is looked at, so the helpers are wanted from the start; a file that the reads
    // alone would cover is not worth starting them for.
    const ScanSpread& spread = ProgramScanSpread();
    if (!candidates_ && length_ > int64_t(spread.aloneBlocks) * spread.blockBytes)
      scanner.WholePass();
    // Where nothing is skipped and an entry is judged by what the block scan found in it (or by
    // the keys), the entries are taken as the blocks come.
    if (!candidates_ && (test_ || keys_.Usable())) {
      bool ended = false;
      scanner.EachEntry([&](int64_t first, int64_t end, uint64_t ids) {
        if (stop && tested++ % kStopEvery == 0 && stop()) throw ScanStopped{};
        const Entry entry{first, end};
        if (!Passes(entry, ids)) return true;
        ++found;
        ended = !take(entry);
        return !ended;
      });
      if (ended) return found;
      CheckUnchanged(scanner);
      return found;
    }
    // The first entry (the header block, unless record 1 holds "NAME:") starts at record 1, and
    // each later one where the one before it ended.
    for (int64_t first = 1;;) {
      // Asked now and then, not at every entry: it may look at the keyboard.
      if (stop && tested++ % kStopEvery == 0 && stop()) throw ScanStopped{};
      if (candidates_) first = candidates_->SkipFrom(scanner, first);
      // Forgets the hits of the entries before, and has the scan ahead begin at record 1.
      scanner.NextHit(first, first + 1);
      const int64_t next = scanner.NextMark(first + 1);
      const int64_t endRecord = scanner.EndRecord();
      const Entry entry = EntryFrom(first, next, endRecord > 0 ? endRecord : INT64_MAX);
      if (entry.Empty()) break;
      uint64_t ids = 0;
      scanner.EntryEnd(entry.first, ids);
      if (Passes(entry, ids)) {
        ++found;
        if (!take(entry)) return found;
      }
      if (entry.end == endRecord) break;
      first = entry.end;
    }
    CheckUnchanged(scanner);
    return found;
  }

 private:
  // The index's entry marks, which stand in for reading the records where nothing else reads
  // them: a file changed meanwhile is then found at the end of the search only.
  IndexMarks Marks(const EntryQuery& query) {
    return query.countOnly ? keys_.EntryMarks() : IndexMarks();
  }

  // A file found to end elsewhere than where it ended when the search began has changed. Where
  // the index's marks stood in for the records, the reads never saw its end: it is read there.
  void CheckUnchanged(RecordScanner& scanner) {
    if (scanner.EndBytes() != length_ ||
        (keysFilter_.marks.Usable() && !scanner.LengthIs(scanner.EndRecord(), length_)))
      throw ConsoleError(kChanged, "FindEntries");
  }

  // The record read, or a failure when the file no longer holds it whole.
  const std::string& Read(int64_t n) {
    con_.ReadRecord(kRecordFile, n);
    if (con_.AtEndOfFile(kRecordFile)) throw ConsoleError(kChanged, "FindEntries");
    return con_.RecordBuffer(kRecordFile);
  }

  // The test of the terms, on the keys where they are used: the filter then looks for the terms
  // in the keys.
  void StartTerms(bool onKeys, const IndexMarks& marks) {
    test_.emplace(state_);
    onKeys_ = onKeys;
    if (onKeys) {
      keysFilter_ = {KeysBlockReader(con_, keys_), &keyFilter_, {}, marks};
      skipEntries_ =
          BuildKeysFilter(*test_, KeysSample(keysFilter_.reader), filter_, keyFilter_, plan_);
      // An entry's keys are read on only until they settle its test.
      keysFilter_.settle = test_->Settle(plan_, RecordScanner::kMark, kEntryMark.size());
    } else {
      skipEntries_ = BuildEntryFilter(*test_, filter_);
    }
    scanner_.emplace(con_, kRecordFile, filter_, kRecordLength, kEntryMark.size(),
                     onKeys && skipEntries_ ? &keysFilter_ : nullptr);
    // The index, where it can say which entries may hold the terms, skips the scan past the rest.
    if (onKeys && skipEntries_) candidates_ = EntryCandidates::For(*test_, keys_);
  }

  // ids: what the block scan found in the entry's records (RecordScanner::EntryEnd).
  bool Passes(const Entry& entry, uint64_t ids) {
    if (test_) {
      if (skipEntries_ && !(onKeys_ ? test_->MayPass(ids, plan_) : test_->MayPass(ids)))
        return false;
      if (entry.end - entry.first > kMaxEntryLines) {
        throw ConsoleError("RAVELO-D.RND: the entry from line " + std::to_string(entry.first) +
                               " has " + std::to_string(entry.end - entry.first) +
                               " lines, more than the " + std::to_string(kMaxEntryLines) +
                               " that terms are tested on",
                           "");
      }
      // The filter found what passes the entry: no hit position is wanted here.
      if (skipEntries_ && onKeys_ && test_->SurelyPasses(ids, plan_)) return true;
      entryText_.clear();
      int hitPosition = 0;
      if (keys_.Usable()) {
        CollectEntryKeys(entry);
        return test_->PassesKeys(entryKeys_, hitPosition);
      }
      for (int64_t n = entry.first; n < entry.end; ++n) CollectEntryRecord(Read(n), entryText_);
      return test_->Passes(entryText_, hitPosition);
    }
    if (textOnKeys_) {
      // Keys that could not be read are looked at here, as they would be without the helpers.
      if (!(ids & kUnreadKeys)) return (ids & (1ull << RecordScanner::kHit)) != 0;
    }
    if (keys_.Usable()) {
      if (keyHit_ < entry.first)
        keyHit_ = keys_.NextHolding(entry.first, INT64_MAX, keyQuery_.folded, keyQuery_.asWritten);
      return keyHit_ < entry.end;
    }
    // Only the records where the block scan saw the text can hold it.
    for (int64_t hit = scanner_->NextHit(entry.first, entry.end); hit < entry.end;
         hit = scanner_->NextHit(hit + 1, entry.end)) {
      FoldInto(Read(hit), folded_);
      if (HoldsFolded(folded_, text_.Compared())) return true;
    }
    return false;
  }

  // The entry's keys into entryKeys_. The entries tested here lie far apart, where the filter
  // let few through: one read of the keys' steps that hold the entry costs less than the large
  // pieces a record-by-record read takes.
  void CollectEntryKeys(const Entry& entry) {
    entryKeys_.Clear();
    std::string_view run;
    const int64_t count = entry.end - entry.first;
    if (onKeys_ && keysFilter_.reader.Read(entry.first, count, runBytes_, run) == count) {
      for (size_t at = 0; at < run.size();) {
        const size_t feed = run.find('\n', at);
        entryKeys_.Add(run.substr(at, feed - at));
        at = feed + 1;
      }
      return;
    }
    // Keys that cannot be read so (a damaged step, records past the keys): one record at a time.
    for (int64_t n = entry.first; n < entry.end; ++n) {
      keys_.Keys(n, recordKeys_);
      entryKeys_.Add(recordKeys_);
    }
  }

  Console& con_;
  TermSet ors_, ands_;
  SearchState state_;
  Query text_;
  SearchKeys keys_{con_};
  KeyQuery keyQuery_;
  int64_t keyHit_ = 0;  // the first record from the entry's on whose keys hold the text
  std::optional<EntryMatcher> test_;
  LiteralFilter filter_, keyFilter_{LiteralFilter::Stride::kWidest, kKeysLookUpWidth};
  KeysFilter keysFilter_;
  std::optional<RecordScanner> scanner_;
  std::optional<EntryCandidates> candidates_;
  bool skipEntries_ = false;  // whether an entry can fail by what the block scan found in it
  bool onKeys_ = false;       // whether the terms are looked for in the keys, as plan_ says
  bool textOnKeys_ = false;   // whether the block scan finds the text in the keys
  EntryMatcher::KeysPlan plan_;
  const int64_t length_;  // the file's length in bytes when the search began
  std::string folded_, entryText_, recordKeys_, runBytes_;
  EntryKeys entryKeys_;
};

}  // namespace

int64_t FindEntries(Console& con, const EntryQuery& query, const EntryTaker& take) {
  return EntryFinder(con, query).Run(take);
}

int64_t FindEntries(Console& con, const EntryQuery& query, const EntryTaker& take,
                    const std::function<bool()>& stop) {
  return EntryFinder(con, query).Run(take, stop);
}

int64_t FindEntries(Console& con, const SearchState& search, const EntryTaker& take) {
  return EntryFinder(con, search).Run(take);
}

}  // namespace ravelo
