#include "search/entry_candidates.h"

#include <algorithm>

#include "records/key_query.h"
#include "records/search_keys_file.h"
#include "search/block_scan.h"
#include "search/mode_rules.h"
#include "search/record_scanner.h"

namespace ravelo {

namespace {

// The index's answers for each term; false when it cannot answer for one of them.
bool Answers(SearchKeys& keys, const std::vector<const KeyQuery*>& terms,
             std::vector<CandidateRecords>& out) {
  for (const KeyQuery* t : terms) {
    // A line feed joins two records, and the index holds no trigram across them.
    if (t->folded.find('\n') != std::string::npos) return false;
    std::optional<CandidateRecords> c = keys.Candidates(t->folded);
    if (!c) return false;
    out.push_back(std::move(*c));
  }
  return true;
}

int64_t Granules(const std::vector<CandidateRecords>& sets) {
  int64_t n = 0;
  for (const CandidateRecords& c : sets) n += c.Count();
  return n;
}

}  // namespace

CandidateSkip& ProgramCandidateSkip() {
  static CandidateSkip skip;
  return skip;
}

std::optional<EntryCandidates> EntryCandidates::For(const EntryMatcher& test, SearchKeys& keys) {
  if (!keys.Usable() || !keys.Indexed()) return std::nullopt;
  const ModeRule& rule = RuleOf(test.Mode());
  // The OR terms together, when the mode looks for them and the index answers for each.
  std::vector<CandidateRecords> ors;
  const std::vector<const KeyQuery*> orTerms = test.KeyTerms(true);
  const bool orsAnswer = rule.looksForOr && !orTerms.empty() && Answers(keys, orTerms, ors);
  // The rarest AND term the index answers for.
  std::optional<CandidateRecords> rarest;
  if (rule.LooksForAnd()) {
    for (const KeyQuery* t : test.KeyTerms(false)) {
      std::vector<CandidateRecords> one;
      if (!Answers(keys, {t}, one)) continue;
      if (!rarest || one[0].Count() < rarest->Count()) rarest = std::move(one[0]);
    }
  }
  std::vector<CandidateRecords> sets;
  switch (rule.passes) {
    case ModeRule::Passes::kOnOr:
      if (!orsAnswer) return std::nullopt;
      sets = std::move(ors);
      break;
    case ModeRule::Passes::kOnAnd:
      if (!rarest) return std::nullopt;
      sets.push_back(std::move(*rarest));
      break;
    case ModeRule::Passes::kOnBoth:
      // Either set will do, as an entry needs both: the smaller.
      if (orsAnswer && (!rarest || Granules(ors) < rarest->Count())) {
        sets = std::move(ors);
      } else if (rarest) {
        sets.push_back(std::move(*rarest));
      } else {
        return std::nullopt;
      }
      break;
    case ModeRule::Passes::kOnEither:
      // An OR hit or every AND term: an entry needs an OR term or the rarest AND term; with no
      // AND term at all every entry passes.
      if (!rarest || (rule.looksForOr && !orTerms.empty() && !orsAnswer)) return std::nullopt;
      if (rule.looksForOr) sets = std::move(ors);
      sets.push_back(std::move(*rarest));
      break;
  }
  return EntryCandidates(std::move(sets), keys.Lines());
}

std::optional<EntryCandidates> EntryCandidates::ForText(const KeyQuery& text, SearchKeys& keys) {
  if (!keys.Usable() || !keys.Indexed()) return std::nullopt;
  std::vector<CandidateRecords> sets;
  if (!Answers(keys, {&text}, sets)) return std::nullopt;
  return EntryCandidates(std::move(sets), keys.Lines());
}

int64_t EntryCandidates::NextFrom(int64_t record) {
  int64_t next = lines_ + 1;
  for (const CandidateRecords& c : sets_) {
    const int64_t n = c.NextFrom(record);
    next = std::min(next, n);
    // Every record up to the end of this run is let through: no skip is asked for before it.
    if (n <= record) letThroughTo_ = std::max(letThroughTo_, c.RunEnd(record) - 1);
  }
  return std::max(next, record);
}

int64_t EntryCandidates::SkipFrom(RecordScanner& scanner, int64_t from) {
  // Where the text is common the entries follow one another inside runs of records let through.
  if (from <= letThroughTo_) return from;
  const CandidateSkip& skip = ProgramCandidateSkip();
  const int64_t next = NextFrom(from);
  if (next - from < skip.least || next == readOnTo_) return from;
  const int64_t back = std::max(from, next - skip.lookBack);
  scanner.SkipTo(back);
  const int64_t mark = scanner.NextMark(back);
  if (mark <= next) return mark;
  // The entry that holds it began before: read on from where the scan stood, once.
  readOnTo_ = next;
  scanner.Restart(from);
  return from;
}

}  // namespace ravelo
