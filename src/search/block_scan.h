// The second half of the multi-search: whole entries tested against the terms, and the move of
// the view to the first entry that passes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/key_query.h"
#include "search/keys_filter.h"
#include "search/literal_filter.h"
#include "search/search_state.h"
#include "search/terms.h"
#include "ui/panel.h"

namespace ravelo {

class Console;

// An entry's search keys: every key of its records, and the first keys (the lines as written)
// alone; a line feed ends each record's.
struct EntryKeys {
  std::string all, written;
  void Clear() {
    all.clear();
    written.clear();
  }
  void Add(std::string_view recordKeys);
  // Where a hit at this place of `all` lies in `written`, so that a spelling's hit places the view
  // as the characters it stands for would.
  size_t WrittenPlace(size_t at) const;
};

// The terms of one scan, folded once, tested against one entry's folded text.
class EntryMatcher {
 public:
  // The terms in use and the mode of search.
  explicit EntryMatcher(const SearchState& search);

  // Whether the entry passes; on a pass, hitPosition is the 1-based place of the hit that the
  // view is placed by (0 when the entry passed without any occurrence).
  bool Passes(std::string_view foldedText, int& hitPosition) const;
  // The same test on the entry's search keys (CollectEntryKeys): a term in a script other than
  // Latin is looked for in the lines as written alone.
  bool PassesKeys(const EntryKeys& keys, int& hitPosition) const;
  // Puts into the filter what a block scan ahead of the record reads looks for in an entry: each
  // term the mode looks for, under an id of its own from 1 on.
  void AddTerms(LiteralFilter& filter) const;
  // Whether an entry may pass when the filter found in its records the terms of these ids (as
  // bits) and no others. An entry that may not pass is skipped unread.
  bool MayPass(uint64_t ids) const;

  // The same for a filter that looks for the terms in the search keys, where each is looked for
  // whole, as it is compared: which terms it leaves to the test (anywhere), chosen by how often
  // each occurs in a sample of the keys, and which it finds exactly where they occur.
  struct KeysPlan {
    uint64_t anywhere = 0, exact = 0;
  };
  KeysPlan PlanKeys(std::string_view sample) const;
  void AddTerms(LiteralFilter& filter, const KeysPlan& plan) const;
  bool MayPass(uint64_t ids, const KeysPlan& plan) const;
  // Whether an entry passes for certain when the filter found these ids in its keys; with
  // kUnreadKeys among them, never.
  bool SurelyPasses(uint64_t ids, const KeysPlan& plan) const;
  // SurelyPasses as a filter over the keys applies it to a stretch of an entry's keys, with the
  // records' filter's entry mark (of markLength bytes) under id markId.
  EntrySettle Settle(const KeysPlan& plan, int markId, size_t markLength) const;

  SearchMode Mode() const { return mode_; }
  // The terms as the keys compare them: the OR terms', the AND terms'.
  std::vector<const KeyQuery*> KeyTerms(bool ors) const;

 private:
  // A term with the numbers of its adjacent character pairs.
  struct Term {
    std::string text;
    std::vector<uint16_t> pairs;
    KeyQuery key;  // the term as the search keys are compared with it
    std::vector<uint16_t> keyPairs;
  };
  static Term Prepare(const Query& term);
  bool Occurs(std::string_view text, const Term& term, int& position) const;
  bool OccursInKeys(const EntryKeys& keys, const Term& term, int& position) const;
  void StampPairs(std::string_view text) const;
  template <class Test>
  bool Decide(const Test& occurs, int& hitPosition) const;

  std::vector<Term> or_, and_;
  SearchMode mode_;
  // The ids of the OR terms and of the AND terms the mode looks for, and of those the filter does
  // not look for (blanks only, or AND terms far more common than the rarest), which may be in any
  // entry.
  uint64_t orIds_ = 0, andIds_ = 0, anywhere_ = 0;
  // The character pairs of the entry under test, marked with the entry's stamp: a term with a
  // pair that is not there cannot occur, and most terms are ruled out so without a search.
  mutable std::vector<uint8_t> pairStamp_ = std::vector<uint8_t>(4096);
  mutable uint8_t stamp_ = 0;
};

// Appends the record without its trailing blanks, folded, and one joining blank: the entry's text
// that the test is made on.
void CollectEntryRecord(std::string_view record, std::string& text);

// What a block scan ahead of the record reads looks for: the entry mark (RecordScanner::kMark)
// and each term the test looks for (AddTerms). Returns whether some entries cannot pass by what
// it finds (MayPass); when not, every entry is read.
bool BuildEntryFilter(const EntryMatcher& test, LiteralFilter& filter);
// The same for a scan whose entries are tested on their search keys: records finds the entry
// mark, keys the terms in the keys, as plan says (made from the sample of the keys).
bool BuildKeysFilter(const EntryMatcher& test, std::string_view sample, LiteralFilter& records,
                     LiteralFilter& keys, EntryMatcher::KeysPlan& plan);

// Scans from the record after bottomLine, wrapping once to record 1, and ends by closing the
// open panel (twice when the view lay past the end of the file and the scan restarts from the
// first page). Returns where the view goes: to the entry that passed, or to the first page after
// such a restart that found nothing.
ViewMove BlockScan(Console& con, const PopupPanel& panel, int64_t bottomLine, float delayFactor,
                   const EntryMatcher& test);

}  // namespace ravelo
