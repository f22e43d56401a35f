// An index of the search keys (records/search_keys_file.h), made by the same import, that tells
// which stretches of records may hold a text, so that a search reads and compares only those.
// It can only rule records out: what it lets through is still compared with the keys, so a
// search finds exactly what a scan of every record finds.
//
// Records go in granules of kIndexGranule. Each granule has a Bloom signature of the byte
// trigrams of its records' keys (none across a record's end). The signatures are kept bit-sliced,
// a segment of kIndexSegment granules at a time: for each signature bit, a row of one bit per
// granule, so that a query reads only the rows of its trigrams' bits and ANDs them.
//
// Layout of "RAVELO-D.IDX" (numbers little-endian):
//   the segments in turn: the rows of the segment's bits, a block of rows at a time, each block
//     followed by a check of it (a damaged block lets every granule of its segment through);
//   the entry marks: for each 64 records a word whose bit i tells whether the record 64 × w + i + 1
//     holds "NAME:", 64 words a block, each block followed by a check of it, so that a scan that
//     needs only where the entries start reads a bit a record instead of the records;
//   the directory: for each segment its offset, and its bit count and granule count;
//   the trailer, 112 bytes: "RAVELOI3", the line count, the granule size, the segment size, the
//     hashes per trigram (and the log of a whole signature's bits above its low byte), the
//     directory's offset, the segment count, the directory's check and the marks' offset,
//     then the record file it was made with, sealed as the keys file's trailer is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_stamp.h"
#include "files/file_table.h"

namespace ravelo {

class Console;

inline constexpr const char* kIndexFileName = "RAVELO-D.IDX";
inline constexpr int64_t kIndexGranule = 64;
inline constexpr int64_t kIndexSegment = 2048;

// The granules that may hold a record whose keys hold a text: a bitmap over the granules.
class CandidateRecords {
 public:
  CandidateRecords(int64_t lines, int64_t granule, std::vector<uint64_t> bits)
      : lines_(lines), granule_(granule), bits_(std::move(bits)) {}

  // The first record from `record` on in a candidate granule; INT64_MAX when none.
  int64_t NextFrom(int64_t record) const;
  // The last record up to `record` in a candidate granule; 0 when none.
  int64_t PreviousFrom(int64_t record) const;
  // The first record from `record` on that lies in no candidate granule (one past the lines at
  // most): with NextFrom, a stretch of candidates to read in one go.
  int64_t RunEnd(int64_t record) const;
  // How many granules are candidates, of how many.
  int64_t Count() const;
  int64_t Granules() const { return (lines_ + granule_ - 1) / granule_; }

 private:
  bool Has(int64_t granule) const { return bits_[size_t(granule >> 6)] >> (granule & 63) & 1; }

  int64_t lines_, granule_;
  std::vector<uint64_t> bits_;
};

// Builds the file as kIndexBuildFile, from each record's keys in turn.
class SearchIndexWriter {
 public:
  explicit SearchIndexWriter(Console& con);
  ~SearchIndexWriter();
  SearchIndexWriter(const SearchIndexWriter&) = delete;
  SearchIndexWriter& operator=(const SearchIndexWriter&) = delete;

  // The next record's keys, the bytes SearchKeysWriter::Add is given, and whether the record
  // holds the entry mark.
  void Add(std::string_view recordKeys, bool entryMark);
  // Writes the rest, bound to the record file whose stamp is given.
  void Finish(const FileStamp& records);

  // From now on the segments made are kept, not written, until WritePending: Add may then run on
  // a thread of its own, which never touches the console.
  void KeepWrites() { keepWrites_ = true; }
  void WritePending();

 private:
  void EndGroup();
  void EndSegment();
  // Bytes of the file: written, or kept for WritePending.
  void Emit(std::string_view bytes);

  Console& con_;
  uint64_t lines_ = 0, offset_ = 0, segmentBytes_ = 0;
  int64_t segmentGranules_ = 0;
  // The bits of the granules of the group of 64 being filled: one word per signature bit.
  std::vector<uint64_t> group_;
  // The signatures of the group's granules, one after another.
  std::vector<uint64_t> signatures_;
  // The segment being filled, row after row of kIndexSegment bits.
  std::vector<uint64_t> segment_;
  std::vector<uint64_t> directory_;
  std::vector<uint64_t> marks_;  // a bit a record, written after the segments
  bool keepWrites_ = false;
  std::string kept_;
};

// Which records hold the entry mark, as the index has them, read with pread by any thread.
class IndexMarks {
 public:
  IndexMarks() = default;
  bool Usable() const { return usable_; }
  // Appends to out, in order, the places from 0 of the records from first to first + count - 1
  // that hold the mark; records past the index's lines hold none. False, out as it was, when a
  // block of the marks does not hold what was written.
  bool Read(int64_t first, int64_t count, std::vector<uint32_t>& out) const;
  int64_t Lines() const { return int64_t(lines_); }
  // The length of the record file the index was made with, in bytes.
  int64_t RecordBytes() const { return recordBytes_; }

 private:
  friend class SearchIndex;
  RecordBytesReader bytes_;
  uint64_t at_ = 0, lines_ = 0;
  int64_t recordBytes_ = 0;
  bool usable_ = false;
};

// The index beside the record file open as file 1, read with pread a row at a time.
class SearchIndex {
 public:
  explicit SearchIndex(Console& con) : con_(con) {}
  ~SearchIndex();
  SearchIndex(const SearchIndex&) = delete;
  SearchIndex& operator=(const SearchIndex&) = delete;

  // Whether there is an index of the record file open as file 1, whole and sealed.
  bool Open();
  void Close();
  bool Usable() const { return usable_; }
  int64_t Lines() const { return int64_t(lines_); }

  // The granules that may hold a record whose keys hold folded (in any key: what the first key
  // alone holds is held by them all); nullopt when the index cannot answer (not usable, or a text
  // too short to hold a trigram), and the caller reads every record.
  std::optional<CandidateRecords> Candidates(std::string_view folded);

  // The same a segment at a time, so that a caller weighing many texts can stop reading the rows
  // of one that turns out too common to narrow anything. A query reads nothing until asked for a
  // segment.
  class Query {
   public:
    // Whether the index answers for the text at all (as Candidates).
    bool Answers() const { return answers_; }
    int64_t Segments() const { return int64_t(index_->segments_.size()); }
    // Reads segment n's rows into the bitmap.
    struct SegmentRead {
      int64_t candidates, granules;
      size_t firstWord, words;  // where its granules lie in Word
    };
    SegmentRead Read(size_t n);
    // A word of the bitmap: granules 64 × w on.
    uint64_t Word(size_t w) const { return bits_[w]; }
    // The candidates of the segments read; the others' granules are all let through.
    CandidateRecords Result() &&;

   private:
    friend class SearchIndex;
    SearchIndex* index_ = nullptr;
    bool answers_ = false;
    std::vector<uint32_t> wanted_;  // the signature bits of the text's trigrams
    std::vector<uint64_t> bits_;
    std::vector<bool> read_;
  };
  Query Ask(std::string_view folded);

  // The entry marks; not usable without a usable index.
  IndexMarks Marks();

 private:
  struct Segment {
    uint64_t at;
    uint32_t bits, granules;
  };

  Console& con_;
  bool usable_ = false;
  // Whether Open opened the file by its name, to close it again; an index the import or the
  // start kept open is left open, as it may have no name to be opened by again.
  bool opened_ = false;
  uint64_t lines_ = 0, granule_ = 0, segmentSize_ = 0, hashes_ = 0;
  uint64_t marksAt_ = 0;
  int64_t recordBytes_ = 0;
  // A few words a segment, read once: the rows themselves are read for each query.
  std::vector<Segment> segments_;
  std::string block_;
};

}  // namespace ravelo
