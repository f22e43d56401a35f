// A literal filter run over the search keys of a run of records instead of over the records
// themselves: its places come back as the records whose keys hold them, so that the scans can
// skip, unread, the entries whose keys cannot pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/keys_blocks.h"
#include "search/literal_filter.h"

namespace ravelo {

// How many bytes of each literal a filter over the keys looks up: the keys are words and little
// else, where two letters of a term come in many other words and three in few.
inline constexpr size_t kKeysLookUpWidth = 3;

// The ids of a record whose keys could not be read: every literal's, and a bit of its own.
inline constexpr uint64_t kUnreadKeys = 1ull << 63;

struct KeysFilter {
  KeysBlockReader reader;
  const LiteralFilter* filter = nullptr;
};

// Reads the keys of records first to first + count - 1 into bytes and appends to out, for each
// record whose keys hold some literal, {its place in the run from 0, the literals' ids}, in order.
// A record whose keys cannot be read (past the keys' end, a damaged file) may hold anything: it
// comes with every id and kUnreadKeys. scratch: the filter's places, its memory reused.
void FilterKeys(const KeysFilter& keys, int64_t first, int64_t count, std::string& bytes,
                std::vector<LiteralFilter::Match>& scratch, std::vector<LiteralFilter::Match>& out);

// A few runs of records' keys from all over the file, to see how often the terms occur.
std::string KeysSample(const KeysBlockReader& reader);

}  // namespace ravelo
