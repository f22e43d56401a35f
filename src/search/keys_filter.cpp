#include "search/keys_filter.h"

namespace ravelo {

void FilterKeys(const KeysFilter& keys, int64_t first, int64_t count, std::string& bytes,
                std::vector<LiteralFilter::Match>& scratch,
                std::vector<LiteralFilter::Match>& out) {
  const size_t before = out.size();
  std::string_view text;
  const int64_t read = keys.reader.Read(first, count, bytes, text);
  const int64_t unknownFrom = read < 0 ? 0 : read;
  if (read > 0) {
    scratch.clear();
    keys.filter->FindAll(text.data(), text.size(), scratch);
    // No literal holds a line feed, so each place lies inside one record's keys: the line feeds
    // before it tell which.
    size_t at = 0;
    uint64_t record = 0;
    for (const auto& [pos, ids] : scratch) {
      record += CountLineFeeds(text.data() + at, pos - at);
      at = pos;
      if (out.size() > before && out.back().pos == record) {
        out.back().ids |= ids;
      } else {
        out.push_back({size_t(record), ids});
      }
    }
  }
  for (int64_t k = unknownFrom; k < count; ++k) out.push_back({size_t(k), ~0ull});
}

std::string KeysSample(const KeysBlockReader& reader) {
  constexpr int64_t kRuns = 4, kRunRecords = 256;
  std::string sample, buffer;
  std::string_view run;
  const int64_t lines = reader.Lines();
  for (int64_t k = 0; k < kRuns; ++k) {
    const int64_t first = 1 + lines * k / kRuns;
    if (k > 0 && first <= 1 + lines * (k - 1) / kRuns + kRunRecords) continue;  // a short file
    if (reader.Read(first, kRunRecords, buffer, run) > 0) sample += run;
  }
  return sample;
}

}  // namespace ravelo
