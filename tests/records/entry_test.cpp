#include "records/entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "output/append_block.h"
#include "output/saved_line.h"
#include "search/entry_find.h"
#include "support/screen_helpers.h"

namespace ravelo {
namespace {

// Directories with the shapes an entry rule can get wrong: a header block or none, a mark in
// mid-line, a lower-case "name:" that starts nothing, entries of one record, and a last entry that
// ends with the file, whole or followed by a record cut short.
struct Shape {
  const char* what;
  std::vector<std::string> lines;
  std::string tail;  // bytes after the last whole record
};

const Shape kShapes[] = {
    {"a header block, then entries",
     {"Staff directory", "kept by the office", "NAME: Ann", "  hydrology", "", "x  NAME: mid",
      "NAME: one record", "NAME: C", "name: lower case", "last line"},
     ""},
    {"no header block, a record cut short at the end",
     {"NAME: first", "a", "NAME: second", "b", "c"},
     "NAME: half a record"},
    {"no entry at all", {"just", "lines"}, ""},
};

// Every entry --find gives when every record can match: each holds a blank.
std::vector<Entry> AllEntries(Console& con) {
  EntryQuery everything;
  everything.text = " ";
  std::vector<Entry> entries;
  FindEntries(con, everything, [&](const Entry& e) {
    entries.push_back(e);
    return true;
  });
  return entries;
}

TEST(Entry, FindPrintsTheBlocksThatF10SavesForEveryBottomLine) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.what);
    test::HeadlessConsole h;
    h.dir.Write("RAVELO-D.RND", test::Records(shape.lines) + shape.tail);
    h.con.OpenRecordFile("RAVELO-D.RND", 1, 80);
    const int64_t last = int64_t(shape.lines.size());
    const std::vector<Entry> entries = AllEntries(h.con);

    // The entries cover the whole records once, in order, from record 1.
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().first, 1);
    EXPECT_EQ(entries.back().end, last + 1);
    for (size_t k = 1; k < entries.size(); ++k) EXPECT_EQ(entries[k].first, entries[k - 1].end);

    std::string output;
    for (int64_t bottom = 2; bottom <= last + 3; ++bottom) {
      SCOPED_TRACE("bottom line " + std::to_string(bottom));
      // F10 saves the entry of the record above the bottom row (the last one past the end).
      const int64_t above = std::min(bottom - 1, last);
      const Entry* want = nullptr;
      for (const Entry& e : entries)
        if (e.first <= above && above < e.end) want = &e;
      ASSERT_NE(want, nullptr);
      EXPECT_EQ(EntryHolding(h.con, bottom - 1), *want);

      for (int64_t n = want->first; n < want->end; ++n) {
        h.con.ReadRecord(1, n);
        output += SavedLine(h.con.RecordBuffer(1), false) + "\r\n";
      }
      AppendBlock(h.con, bottom, 0.001f);
      EXPECT_EQ(h.dir.Read("OUTPUT"), output);
    }
  }
}

TEST(Entry, AnEmptyFileHasOnlyAnEmptyEntry) {
  test::HeadlessConsole h;
  h.dir.Write("RAVELO-D.RND", "");
  h.con.OpenRecordFile("RAVELO-D.RND", 1, 80);
  for (const int64_t n : {0, 1, 5}) EXPECT_TRUE(EntryHolding(h.con, n).Empty()) << n;
}

}  // namespace
}  // namespace ravelo
