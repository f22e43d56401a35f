// The search index put to work for the entry searches: an entry can pass only if one of its
// records holds some term of a set the mode requires (the rarest AND term, or every OR term
// together), so only the entries around the records the index lets through for that set are
// worth opening. Between them the scans skip ahead, never reading the records in between.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "records/search_index.h"

namespace ravelo {

class EntryMatcher;
struct KeyQuery;
class RecordScanner;
class SearchKeys;

// How far ahead the next record let through must lie for a skip (a shorter one reads on: the
// block scan ahead skips that much as fast), and how far before it the entry holding it is
// looked for (an entry that began earlier is read as without the index). One program-wide
// setting, which tests change to skip within small files.
struct CandidateSkip {
  int64_t least = 8192;
  int64_t lookBack = 1024;
};
CandidateSkip& ProgramCandidateSkip();

class EntryCandidates {
 public:
  // nullopt when the index cannot narrow the search: no index, a term it cannot answer where
  // one is needed, or a mode that every entry may pass without a term.
  static std::optional<EntryCandidates> For(const EntryMatcher& test, SearchKeys& keys);
  // The same for one text that a record of the entry must hold (--find's): nullopt when the
  // index cannot answer for it.
  static std::optional<EntryCandidates> ForText(const KeyQuery& text, SearchKeys& keys);

  // Where the scan, about to open the entry at `from` (a record that starts an entry, or the one
  // after the view), may go on from instead: the mark of the entry that holds the next record the
  // index lets through, when that lies well ahead; else from. Records past the index's lines (a
  // file grown since) are all let through.
  int64_t SkipFrom(RecordScanner& scanner, int64_t from);

 private:
  EntryCandidates(std::vector<CandidateRecords> sets, int64_t lines)
      : sets_(std::move(sets)), lines_(lines) {}
  int64_t NextFrom(int64_t record);

  std::vector<CandidateRecords> sets_;  // an entry must hold a record of one of them
  int64_t lines_;
  // A record let through whose entry began too long before it: the scan reads on to it.
  int64_t readOnTo_ = 0;
  int64_t letThroughTo_ = 0;  // the last record of a run of them let through, known so far
};

}  // namespace ravelo
