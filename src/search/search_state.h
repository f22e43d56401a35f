// What the searches keep from key to key: the single-search text, the multi-search terms and
// mode, and which search Enter repeats.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "charset/query.h"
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

// What the view goes to after a dialog: a new bottom line, or none when it stays where it is.
using ViewMove = std::optional<int64_t>;

struct SearchState {
  SearchState(TermSet& orList, TermSet& andList) : orTerms(orList), andTerms(andList) {}

  Query text{std::string(kNoSearchText)};  // the single search's text
  TermSet& orTerms;
  TermSet& andTerms;
  SearchMode mode = SearchMode::kNone;
  SearchKind lastKind = SearchKind::kNone;
  // The last find: the record that held the text, or the first record of the entry that passed,
  // and the bottom line the view was given for it. While the view stays there, N goes back from
  // the find itself rather than from the bottom row.
  int64_t foundRecord = 0;
  int64_t foundView = -1;
};

}  // namespace ravelo
