// What the searches keep from key to key: the single-search text, the multi-search terms and
// mode, and which search Enter repeats.
#pragma once

#include <string>

#include "search/terms.h"
#include "ui/layout.h"

namespace ravelo {

// Whether a search dialog asks what to look for, or goes on with what it looked for last.
enum class ContinueSearch { kAsk, kContinue };

// How the multi-search combines its terms, numbered as its menu offers them.
enum class SearchMode {
  kNone = 0,        // none chosen yet: an entry passes on its AND terms alone
  kOr = 1,          // any OR term
  kAnd = 2,         // every AND term
  kAndPlusOr = 3,   // every AND term and any OR term
  kAndSlashOr = 4,  // every AND term, or any OR term
};

// The search that Enter repeats.
enum class SearchKind { kNone, kSingle, kMulti };

struct SearchState {
  SearchState(TermList& orList, TermList& andList) : orTerms(orList), andTerms(andList) {}

  std::string text{kNoSearchText};  // the single search's text
  // Slots 1 to the count hold the terms in lower case.
  TermList& orTerms;
  TermList& andTerms;
  int orCount = 0, andCount = 0;
  SearchMode mode = SearchMode::kNone;
  SearchKind lastKind = SearchKind::kNone;
};

}  // namespace ravelo
