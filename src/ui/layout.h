// The facts about the screen and the record file that every feature relies on.
#pragma once

#include <cstdint>
#include <string_view>

namespace ravelo {

// Rows 1 to 23 show records. Row 24 holds the line counter and the key menu, row 25 the time,
// the status text and the date.
constexpr int kViewRows = 23;
constexpr int kMenuRow = kViewRows + 1;
constexpr int kStatusRow = kViewRows + 2;
// BottomLine, the record on the view's last row, when the view shows the first page.
constexpr int64_t kFirstBottomLine = kViewRows;

// The record file: fixed records of 80 bytes, always open as file 1 while the browser runs.
constexpr int kRecordLength = 80;
constexpr int kRecordFile = 1;
constexpr const char* kRecordFileName = "RAVELO-D.RND";

// A record holding this starts a person's entry.
constexpr std::string_view kEntryMark = "NAME:";

// The single-search text while there is none: it never occurs in a record.
constexpr std::string_view kNoSearchText = "@#$";

}  // namespace ravelo
