// What each multi-search mode asks of an entry: whether its OR terms are looked for, whether its
// AND terms are, and how the two findings decide. The entry matcher and the filter that skips
// entries unread both decide by this one table, so that they cannot drift apart.
#pragma once

#include "search/search_state.h"

namespace ravelo {

struct ModeRule {
  enum class Passes { kOnOr, kOnAnd, kOnBoth, kOnEither };
  bool looksForOr;  // the OR terms are looked for; when not, an entry has no OR hit
  Passes passes;

  bool LooksForAnd() const { return passes != Passes::kOnOr; }
  // Whether an entry passes with an OR hit (or none) and every AND term found (or not).
  // With no AND terms, every AND term is found.
  bool Decide(bool orHit, bool allAnd) const {
    orHit = orHit && looksForOr;
    switch (passes) {
      case Passes::kOnOr:
        return orHit;
      case Passes::kOnAnd:
        return allAnd;
      case Passes::kOnBoth:
        return orHit && allAnd;
      case Passes::kOnEither:
        return orHit || allAnd;
    }
    return false;
  }
};

// Indexed by the mode's number. Before any choice (kNone) no OR term is looked for and the AND
// terms decide as in AND/OR.
constexpr ModeRule kModeRules[] = {
    {false, ModeRule::Passes::kOnEither},  // kNone
    {true, ModeRule::Passes::kOnOr},       // kOr
    {false, ModeRule::Passes::kOnAnd},     // kAnd
    {true, ModeRule::Passes::kOnBoth},     // kAndPlusOr
    {true, ModeRule::Passes::kOnEither},   // kAndSlashOr
};

inline const ModeRule& RuleOf(SearchMode mode) {
  return kModeRules[int(mode)];
}

}  // namespace ravelo
