#include "records/keys_blocks.h"

#include <algorithm>
#include <cstring>
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/console.h"
#include "records/companion_file.h"
#include "records/keys_block_check.h"
#include "records/search_keys_file.h"
#include "ui/layout.h"

namespace ravelo {

namespace {

// A run whose keys the index puts further apart than this is taken for a damaged index: a line's
// keys are a few hundred bytes at most.
constexpr uint64_t kMostBytesPerRecord = 1 << 16;

}  // namespace

KeysBlockReader::KeysBlockReader(Console& con, const SearchKeys& keys)
    : bytes_(con.SharedRecordReader(kKeysFile)),
      lines_(uint64_t(keys.Lines())),
      indexAt_(keys.IndexAt()),
      recordsKey_(keys.RecordsKey()) {}

// Where the keys of the block's first record start; the end of the keys for the block past the
// last.
bool KeysBlockReader::Word(uint64_t block, uint64_t& offset) const {
  if (block * kKeysBlockLines >= lines_) {
    offset = indexAt_;
    return true;
  }
  char w[8];
  if (bytes_.Read(int64_t(indexAt_ + block * keys_check::kEntryBytes) + 1, w, 8) != 8) return false;
  offset = GetWord(w);
  return offset <= indexAt_;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
namespace {

// As the 16-byte count below, 32 bytes at a time where the processor has AVX2.
__attribute__((target("avx2"))) size_t CountLineFeeds32(const char* p, size_t size, size_t& i) {
  size_t n = 0;
  const __m256i feed = _mm256_set1_epi8('\n');
  while (size - i >= 32) {
    const size_t vectors = std::min<size_t>((size - i) / 32, 255);
    __m256i lanes = _mm256_setzero_si256();
    for (size_t v = 0; v < vectors; ++v, i += 32) {
      const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
      lanes = _mm256_sub_epi8(lanes, _mm256_cmpeq_epi8(bytes, feed));
    }
    const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
    n += size_t(_mm256_extract_epi64(sums, 0)) + size_t(_mm256_extract_epi64(sums, 1)) +
         size_t(_mm256_extract_epi64(sums, 2)) + size_t(_mm256_extract_epi64(sums, 3));
  }
  return n;
}

}  // namespace
#endif

size_t CountLineFeeds(const char* p, size_t size) {
  // Every block of keys is counted through twice, so the count runs 16 or 32 bytes at a time: the
  // compiler leaves the plain loop's widening sum scalar.
  size_t n = 0, i = 0;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) n = CountLineFeeds32(p, size, i);
#endif
#if defined(__SSE2__)
  const __m128i feed = _mm_set1_epi8('\n');
  while (size - i >= 16) {
    // At most 255 vectors are counted in the byte lanes before they are summed: no lane wraps.
    const size_t vectors = std::min<size_t>((size - i) / 16, 255);
    __m128i lanes = _mm_setzero_si128();
    for (size_t v = 0; v < vectors; ++v, i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, feed));
    }
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    n +=
        size_t(_mm_cvtsi128_si64(sums)) + size_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  }
#endif
  for (; i < size; ++i) n += p[i] == '\n';
  return n;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
namespace {

// As AfterLineFeeds, 32 bytes at a time: a record's keys are tens of bytes, so the line feeds
// of a whole entry are passed over in a few steps. Leaves in `feeds` those still to pass.
__attribute__((target("avx2,bmi2"))) size_t AfterLineFeeds32(const char* p, size_t size, size_t i,
                                                             size_t& feeds) {
  const __m256i feed = _mm256_set1_epi8('\n');
  for (; size - i >= 32; i += 32) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    const uint32_t lanes = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, feed)));
    const size_t here = size_t(__builtin_popcount(lanes));
    if (here >= feeds) {
      // The feeds-th of these lanes, picked out by its rank.
      const uint32_t wanted = uint32_t(_pdep_u32(1u << (feeds - 1), lanes));
      const size_t at = i + size_t(__builtin_ctz(wanted)) + 1;
      feeds = 0;
      return at;
    }
    feeds -= here;
  }
  return i;
}

}  // namespace
#endif

size_t AfterLineFeeds(const char* p, size_t size, size_t from, size_t feeds) {
  size_t i = from;
  if (feeds == 0) return i;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  static const bool vector = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
  if (vector) {
    i = AfterLineFeeds32(p, size, i, feeds);
    if (feeds == 0) return i;
  }
#endif
  for (; i < size; ++i) {
    if (p[i] == '\n' && --feeds == 0) return i + 1;
  }
  return size;
}

// The place after the skip-th line feed from at; npos when there are fewer.
size_t KeysBlockReader::After(const std::string& s, size_t at, int64_t skip) {
  for (; skip > 0; --skip) {
    const void* nl = std::memchr(s.data() + at, '\n', s.size() - at);
    if (!nl) return std::string::npos;
    at = size_t(static_cast<const char*>(nl) - s.data()) + 1;
  }
  return at;
}

bool KeysBlockReader::BlocksSound(uint64_t from, uint64_t to, uint64_t start, uint64_t end,
                                  const char* keys) const {
  // The blocks' entries in one read; a scan's run of keys holds a few blocks, whose entries fit on
  // the stack, so that the scan's helpers take no memory of the heap for them.
  char small[64 * keys_check::kEntryBytes];
  thread_local std::string large;
  const size_t size = size_t(to - from) * keys_check::kEntryBytes;
  char* table = small;
  if (size > sizeof small) {
    large.resize(size);
    table = large.data();
  }
  if (bytes_.Read(int64_t(indexAt_ + from * keys_check::kEntryBytes) + 1, table, size) != size)
    return false;
  for (uint64_t b = from; b < to; ++b) {
    const char* entry = table + (b - from) * keys_check::kEntryBytes;
    const uint64_t at = GetWord(entry);
    const uint64_t next = b + 1 < to ? GetWord(entry + keys_check::kEntryBytes) : end;
    if (at < start || next < at || next > end) return false;
    const uint64_t hash = keys_check::BlockHash(keys + (at - start), size_t(next - at), b);
    if (keys_check::Seal(hash, recordsKey_) != GetWord(entry + 8)) return false;
  }
  return true;
}

int64_t KeysBlockReader::Read(int64_t first, int64_t count, std::string& buffer,
                              std::string_view& keys) const {
  keys = {};
  if (first < 1 || count <= 0 || uint64_t(first) > lines_) return 0;
  count = std::min<int64_t>(count, int64_t(lines_) - first + 1);
  const uint64_t last = uint64_t(first - 1 + count);  // records before the run's end
  const uint64_t from = uint64_t(first - 1) / kKeysBlockLines;
  const uint64_t to = (last + kKeysBlockLines - 1) / kKeysBlockLines;
  uint64_t start = 0, end = 0, tail = 0;
  if (!Word(from, start) || !Word(to, end) || end < start ||
      end - start > (to - from) * kKeysBlockLines * kMostBytesPerRecord)
    return -1;
  // The run ends inside a block: its keys end some records after that block's start.
  const uint64_t tailBlock = last / kKeysBlockLines;
  if (tailBlock < to && (!Word(tailBlock, tail) || tail < start || tail > end)) return -1;
  // With the byte before them: the index's offsets must each follow a record's line feed.
  const uint64_t lead = start > 0 ? 1 : 0;
  buffer.resize(size_t(end - start + lead));
  if (bytes_.Read(int64_t(start - lead) + 1, buffer.data(), buffer.size()) != buffer.size())
    return -1;
  if (lead && buffer[0] != '\n') return -1;
  // Each block against its check: one changed where it lies (a line feed lost, a byte changed),
  // or put in another's place, is damage.
  if (!BlocksSound(from, to, start, end, buffer.data() + lead)) return -1;
  // Blocks that pass their checks hold the line feeds of their records as the import wrote them.
  if (buffer.back() != '\n') return -1;
  size_t cut = buffer.size();
  if (tailBlock < to) {
    const size_t at = size_t(tail - start + lead);
    if (at > 0 && buffer[at - 1] != '\n') return -1;
    cut = After(buffer, at, int64_t(last % kKeysBlockLines));
    if (cut == std::string::npos) return -1;
  }
  const size_t head = After(buffer, lead, first - 1 - int64_t(from * kKeysBlockLines));
  if (head == std::string::npos || head > cut) return -1;
  keys = std::string_view(buffer).substr(head, cut - head);
  return count;
}

}  // namespace ravelo
