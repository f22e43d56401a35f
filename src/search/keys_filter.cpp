#include "search/keys_filter.h"

#include <algorithm>
#include <functional>

namespace ravelo {

namespace {

// Appends the filter's places from `at` on, in the keys of the records from `record` on, to out as
// records' places.
void TakeRecordPlaces(const char* text, size_t at, uint64_t record,
                      const std::vector<LiteralFilter::Match>& places, size_t before,
                      std::vector<LiteralFilter::Match>& out) {
  // No literal holds a line feed, so each place lies inside one record's keys: the line feeds
  // before it tell which.
  for (const auto& [pos, ids] : places) {
    record += CountLineFeeds(text + at, pos - at);
    at = pos;
    if (out.size() > before && out.back().pos == record) {
      out.back().ids |= ids;
    } else {
      out.push_back({size_t(record), ids});
    }
  }
}

}  // namespace

void FilterKeys(const KeysFilter& keys, int64_t first, int64_t count, std::string& bytes,
                std::vector<LiteralFilter::Match>& scratch, std::vector<LiteralFilter::Match>& out,
                std::span<const LiteralFilter::Match> records, int recordLength) {
  const size_t before = out.size();
  std::string_view text;
  const int64_t read = keys.reader.Read(first, count, bytes, text);
  const int64_t unknownFrom = read < 0 ? 0 : read;
  const EntrySettle& settle = keys.settle;
  if (read > 0 && !(settle.on && recordLength > 0)) {
    scratch.clear();
    keys.filter->FindAll(text.data(), text.size(), scratch);
    TakeRecordPlaces(text.data(), 0, 0, scratch, before, out);
  } else if (read > 0) {
    const std::function<bool(uint64_t)> settled = [&](uint64_t ids) { return settle.Settled(ids); };
    const size_t len = size_t(recordLength);
    size_t mark = 0;  // the next of the records' places to look at for a mark
    // The next record after `record` that opens an entry, else the end of the run.
    auto nextEntry = [&](int64_t record) {
      for (; mark < records.size(); ++mark) {
        const auto& [pos, ids] = records[mark];
        const int64_t r = int64_t(pos / len);
        if (r >= read) break;
        // A mark counts only inside one record.
        if (r > record && (ids & settle.markIds) && pos % len + settle.markLength <= len) return r;
      }
      return read;
    };
    size_t at = 0;
    for (int64_t record = 0; record < read;) {
      const int64_t next = nextEntry(record);
      const size_t end = AfterLineFeeds(text.data(), text.size(), at, size_t(next - record));
      scratch.clear();
      uint64_t found = 0;
      keys.filter->FindUntil(text.data(), text.size(), at, end, scratch, found, settled);
      TakeRecordPlaces(text.data(), at, uint64_t(record), scratch, before, out);
      at = end;
      record = next;
    }
  }
  for (int64_t k = unknownFrom; k < count; ++k) out.push_back({size_t(k), ~0ull});
}

void EntryRuns(const KeysFilter& keys, std::span<const LiteralFilter::Match> records,
               std::span<const LiteralFilter::Match> keyHits, int recordLength,
               std::vector<EntryRun>& out) {
  out.clear();
  const size_t len = size_t(recordLength);
  const uint64_t markIds = keys.settle.markIds;
  const size_t markLength = keys.settle.markLength;
  size_t i = 0, j = 0;
  // Record by record, as both lists are in file order.
  for (;;) {
    const size_t atPlace = i < records.size() ? records[i].pos / len : SIZE_MAX;
    const size_t atKey = j < keyHits.size() ? keyHits[j].pos : SIZE_MAX;
    const size_t record = std::min(atPlace, atKey);
    if (record == SIZE_MAX) break;
    bool mark = false;
    uint64_t found = 0;
    for (; i < records.size() && records[i].pos / len == record; ++i) {
      const auto& [pos, ids] = records[i];
      // A mark counts only inside one record.
      mark |= (ids & markIds) && pos % len + markLength <= len;
      found |= ids & ~markIds;
    }
    for (; j < keyHits.size() && keyHits[j].pos == record; ++j) found |= keyHits[j].ids & ~markIds;
    if (mark || out.empty()) {
      out.push_back({uint32_t(record), mark, found});
    } else {
      out.back().ids |= found;
    }
  }
}

bool MarksFromIndex(const KeysFilter& keys, int64_t first, size_t asked, int recordLength,
                    std::vector<LiteralFilter::Match>& matches, size_t& got) {
  if (!keys.marks.Usable() || first < 1) return false;
  const int64_t len = recordLength;
  const int64_t from = (first - 1) * len;
  const int64_t bytes = keys.marks.RecordBytes();
  const size_t have = bytes > from ? size_t(std::min<int64_t>(bytes - from, int64_t(asked))) : 0;
  thread_local std::vector<uint32_t> places;
  places.clear();
  if (!keys.marks.Read(first, int64_t(have) / len, places)) return false;
  matches.clear();
  for (uint32_t p : places) matches.push_back({size_t(p) * size_t(len), keys.settle.markIds});
  got = have;
  return true;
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
