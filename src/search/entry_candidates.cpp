#include "search/entry_candidates.h"

#include <algorithm>
#include <bit>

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

// A set that lets through more than this share of the granules read leaves the scan almost no
// stretch long enough to skip: the rest of its rows are not read.
constexpr double kUselessShare = 0.25;
// An AND term let through in more granules than this many times the rarest one's (and a few) is
// not the rarest: the rest of its rows are not read.
constexpr int64_t kRarerTimes = 2, kRarerSlack = 16;

// The terms' queries of the index, read a segment at a time.
struct Asked {
  std::vector<SearchIndex::Query> queries;
  std::vector<int64_t> candidates;  // each query's candidate granules in the segments read
  int64_t together = 0;             // the granules of the segments read that any query lets through

  // Whether the index answers for every term (a line feed joins two records, and the index holds
  // no trigram across them).
  bool Ask(SearchKeys& keys, const std::vector<const KeyQuery*>& terms, bool all) {
    for (const KeyQuery* t : terms) {
      SearchIndex::Query q = keys.AskIndex(t->folded);
      if (!q.Answers()) {
        if (all) return false;
        continue;
      }
      queries.push_back(std::move(q));
      candidates.push_back(0);
    }
    return true;
  }
  // Reads segment n of each query; returns the segment's granules.
  int64_t Read(size_t n) {
    SearchIndex::Query::SegmentRead read{};
    std::vector<uint64_t> any;
    for (size_t k = 0; k < queries.size(); ++k) {
      read = queries[k].Read(n);
      candidates[k] += read.candidates;
      any.resize(read.words);
      for (size_t w = 0; w < read.words; ++w) any[w] |= queries[k].Word(read.firstWord + w);
    }
    for (uint64_t w : any) together += std::popcount(w);
    return read.granules;
  }
  void Drop(size_t k) {
    queries.erase(queries.begin() + ptrdiff_t(k));
    candidates.erase(candidates.begin() + ptrdiff_t(k));
  }
  void Clear() {
    queries.clear();
    candidates.clear();
  }
};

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
  using Passes = ModeRule::Passes;
  // The OR terms together, when the mode looks for them and the index answers for each; the
  // AND terms the index answers for, of which the rarest is wanted.
  Asked ors, ands;
  const std::vector<const KeyQuery*> orTerms = test.KeyTerms(true);
  bool orsAnswer = rule.looksForOr && !orTerms.empty() && ors.Ask(keys, orTerms, true);
  if (!orsAnswer) ors.Clear();
  if (rule.LooksForAnd()) ands.Ask(keys, test.KeyTerms(false), false);
  // Whether the sets still asked for can narrow the scan, as the mode needs them.
  auto narrows = [&] {
    const bool rarest = !ands.queries.empty();
    switch (rule.passes) {
      case Passes::kOnOr:
        return orsAnswer;
      case Passes::kOnAnd:
        return rarest;
      case Passes::kOnBoth:
        return orsAnswer || rarest;
      case Passes::kOnEither:
        return rarest && !(rule.looksForOr && !orTerms.empty() && !orsAnswer);
    }
    return false;
  };
  // The segments in turn, each term's rows read only while it may still narrow the scan: most of
  // a user's terms are common, and the rows of a common term are most of what a query reads.
  const int64_t segments = !ors.queries.empty()    ? ors.queries[0].Segments()
                           : !ands.queries.empty() ? ands.queries[0].Segments()
                                                   : 0;
  int64_t seen = 0;  // the granules of the segments read
  for (int64_t n = 0; n < segments && narrows(); ++n) {
    const int64_t granules = std::max(ors.Read(size_t(n)), ands.Read(size_t(n)));
    seen += granules;
    if (orsAnswer && double(ors.together) > kUselessShare * double(seen)) {
      orsAnswer = false;
      ors.Clear();
    }
    if (ands.queries.empty()) continue;
    const int64_t rarest = *std::min_element(ands.candidates.begin(), ands.candidates.end());
    if (double(rarest) > kUselessShare * double(seen)) {
      ands.Clear();
      continue;
    }
    for (size_t k = ands.queries.size(); k-- > 0;) {
      if (ands.candidates[k] > kRarerTimes * rarest + kRarerSlack) ands.Drop(k);
    }
  }
  if (!narrows()) return std::nullopt;
  std::vector<CandidateRecords> orSets;
  for (SearchIndex::Query& q : ors.queries) orSets.push_back(std::move(q).Result());
  std::optional<CandidateRecords> rarest;
  if (!ands.queries.empty()) {
    const size_t k = size_t(std::min_element(ands.candidates.begin(), ands.candidates.end()) -
                            ands.candidates.begin());
    rarest = std::move(ands.queries[k]).Result();
  }
  std::vector<CandidateRecords> sets;
  switch (rule.passes) {
    case Passes::kOnOr:
      sets = std::move(orSets);
      break;
    case Passes::kOnAnd:
      sets.push_back(std::move(*rarest));
      break;
    case Passes::kOnBoth:
      // Either set will do, as an entry needs both: the smaller.
      if (orsAnswer && (!rarest || Granules(orSets) < rarest->Count())) {
        sets = std::move(orSets);
      } else {
        sets.push_back(std::move(*rarest));
      }
      break;
    case Passes::kOnEither:
      // An OR hit or every AND term: an entry needs an OR term or the rarest AND term; with no
      // AND term at all every entry passes.
      if (rule.looksForOr) sets = std::move(orSets);
      sets.push_back(std::move(*rarest));
      break;
  }
  return EntryCandidates(std::move(sets), keys.Lines());
}

std::optional<EntryCandidates> EntryCandidates::ForText(const KeyQuery& text, SearchKeys& keys) {
  if (!keys.Usable() || !keys.Indexed()) return std::nullopt;
  std::vector<CandidateRecords> sets;
  if (!Answers(keys, {&text}, sets)) return std::nullopt;
  // A text in most granules leaves no stretch to skip: the scan over every entry, on every core
  // from its start, is faster than skips that find none.
  if (double(sets[0].Count()) > kUselessShare * double(sets[0].Granules())) return std::nullopt;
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
