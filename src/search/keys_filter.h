// A literal filter run over the search keys of a run of records instead of over the records
// themselves: its places come back as the records whose keys hold them, so that the scans can
// skip, unread, the entries whose keys cannot pass.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "records/keys_blocks.h"
#include "records/search_index.h"
#include "search/literal_filter.h"
#include "search/mode_rules.h"

namespace ravelo {

// How many bytes of each literal a filter over the keys looks up: the keys are words and little
// else, where two letters of a term come in many other words and three in few.
inline constexpr size_t kKeysLookUpWidth = 3;

// The ids of a record whose keys could not be read: every literal's, and a bit of its own.
inline constexpr uint64_t kUnreadKeys = 1ull << 63;

// When an entry is settled by what its keys hold (EntryMatcher::SurelyPasses): from then on the
// rest of its keys are not looked at, as nothing found there could change what the entry's test
// decides. The rule is monotone: more ids found never unsettle an entry, so a stretch of the
// entry that settles it alone settles the whole entry.
struct EntrySettle {
  bool on = false;
  ModeRule rule = RuleOf(SearchMode::kNone);
  uint64_t orIds = 0, andIds = 0;
  uint64_t exact = 0;    // the ids found exactly where they occur, and nowhere else
  uint64_t markIds = 1;  // the records' filter's id of the entry mark
  size_t markLength = 0;
  bool Settled(uint64_t ids) const {
    const uint64_t found = ids & exact;
    return rule.Decide((found & orIds) != 0, (andIds & ~found) == 0);
  }
};

struct KeysFilter {
  KeysBlockReader reader;
  const LiteralFilter* filter = nullptr;
  EntrySettle settle;
  // Where usable, the records' filter looks for nothing but the entry mark (settle's), and the
  // index's marks say where it is: the records are not read at all.
  IndexMarks marks;
};

// A run of a block's records from an entry mark (or the block's first record) to the next mark:
// what a count needs of the block, gathered on the thread that filtered it.
struct EntryRun {
  uint32_t record;  // from 0 in the block
  bool mark;        // whether the record holds the entry mark
  uint64_t ids;     // the ids other than the mark's found in the run's records and their keys
};
// The runs of the block from the records' filter's places and the keys' places in it (FilterKeys),
// in order; the entry mark is settle's.
void EntryRuns(const KeysFilter& keys, std::span<const LiteralFilter::Match> records,
               std::span<const LiteralFilter::Match> keyHits, int recordLength,
               std::vector<EntryRun>& out);

// The places the records' filter would find in the block of records from first (asked bytes of
// records of recordLength) when it looks for the entry mark alone, from the index's marks, and
// how many bytes a read would get, as the record file was when the index was made. False when
// the index cannot say (no marks, a damaged block): the records are read then.
bool MarksFromIndex(const KeysFilter& keys, int64_t first, size_t asked, int recordLength,
                    std::vector<LiteralFilter::Match>& matches, size_t& got);

// Reads the keys of records first to first + count - 1 into bytes and appends to out, for each
// record whose keys hold some literal, {its place in the run from 0, the literals' ids}, in order.
// A record whose keys cannot be read (past the keys' end, a damaged file) may hold anything: it
// comes with every id and kUnreadKeys. scratch: the filter's places, its memory reused.
// records: the records' filter's places in the same run of records of recordLength bytes; where
// the keys' settle rule is on, the entry marks among them part the keys into entries, and an
// entry's keys are filtered only until the rule settles it.
void FilterKeys(const KeysFilter& keys, int64_t first, int64_t count, std::string& bytes,
                std::vector<LiteralFilter::Match>& scratch, std::vector<LiteralFilter::Match>& out,
                std::span<const LiteralFilter::Match> records = {}, int recordLength = 0);

// A few runs of records' keys from all over the file, to see how often the terms occur.
std::string KeysSample(const KeysBlockReader& reader);

}  // namespace ravelo
