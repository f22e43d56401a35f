// The facts about the screen and the record file that every feature relies on.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"

namespace ravelo {

// Rows 1 to 23 show records. Row 24 holds the line counter and the key menu, row 25 the time,
// the status text and the date.
constexpr int kViewRows = 23;
constexpr int kMenuRow = kViewRows + 1;
constexpr int kStatusRow = kViewRows + 2;
// BottomLine, the record on the view's last row, when the view shows the first page.
constexpr int64_t kFirstBottomLine = kViewRows;

// The same on a screen of any number of rows (--fill): the records on every row but the last two,
// the menu and the status row below them. On the screen of 25 rows these are the values above.
inline int ViewRows(const Console& con) {
  return con.Rows() - 2;
}
inline int MenuRow(const Console& con) {
  return con.Rows() - 1;
}
inline int StatusRow(const Console& con) {
  return con.Rows();
}
inline int64_t FirstBottomLine(const Console& con) {
  return ViewRows(con);
}

// The record file: fixed records of 80 bytes, always open as file 1 while the browser runs.
constexpr int kRecordLength = 80;

// Every file the program opens, by the number the console knows it by. The import's text and
// F10's OUTPUT share a number: they are never open at once.
enum FileNumber : int {
  kRecordFile = 1,
  kSourceFile = 2,  // RAVELO-D.TXT while it is imported
  kOutputFile = 2,
  kBuildFile = 3,         // the record file being built
  kWrittenFile = 4,       // the text as written, beside the record file
  kWrittenBuildFile = 5,  // the same being built
  kKeysFile = 6,          // the search keys, beside the record file
  kKeysBuildFile = 7,     // the same being built
  kIndexFile = 8,         // the index of the search keys, beside the record file
  kIndexBuildFile = 9,    // the same being built
};
constexpr const char* kRecordFileName = "RAVELO-D.RND";

// A record holding this starts a person's entry.
constexpr std::string_view kEntryMark = "NAME:";

// The single-search text while there is none: it never occurs in a record.
constexpr std::string_view kNoSearchText = "@#$";

}  // namespace ravelo
