// Drawing the records of the view: labels, "**" lines, search highlights, the line counter.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "charset/query.h"
#include "ui/layout.h"

namespace ravelo {

class Console;
class FilteredView;
class WrittenText;

// Section labels, matched with their case as written; "EDUCATION" has no colon so that it is
// also found inside a longer word.
constexpr std::array<std::string_view, 6> LabelTable{kEntryMark, "ADDRESS:",  "EDUCATION",
                                                     "DUTIES:",  "RESEARCH:", "TEACHING:"};

// What the view highlights: the single-search text (as compared) and the terms in use.
struct Highlights {
  std::string_view searchText = kNoSearchText;
  std::span<const Query> orTerms;
  std::span<const Query> andTerms;
  // The same as typed: a line as written whose record lacks it is highlighted where its search
  // keys hold it.
  std::string_view searchTyped = kNoSearchText;
  // searchTyped holds a letter of another script than Latin: a line as written is highlighted
  // only where its own characters hold it, never where its romanization happens to.
  bool searchAsWritten = false;
  // The view shows the lines as written (RedrawView sets it when given them): a row without a
  // line as written is then a line of ASCII as written, which a text in another script than Latin
  // is never found in, whatever its romanization.
  bool viewAsWritten = false;
};

// A text found in a record: 1-based position and length; pos 0 means not found.
struct Match {
  int pos = 0;
  int len = 0;
  bool operator==(const Match&) const = default;
};

// The first occurrence in foldedRecord of the term, dropping the term's last blank and what follows
// it until it is found or no blank but a leading one is left.
Match ShrinkTerm(const Query& term, std::string_view foldedRecord);

// Prints the record at the cursor, then its labels and a "**" line over it, and leaves the view
// colours in force. With the record's line as written, that is shown in its place, the labels
// and colours still as the record has them.
void DrawRecord(Console& con, std::string_view record, std::string_view written = {});

// Everything DrawRecord does, then the search highlights, then empties the type-ahead. A match is
// found in the record and shown on the characters as written that gave it.
void DrawRecordHighlighted(Console& con, std::string_view record, const Highlights& h,
                           std::string_view written = {});

// Rows 1 to 23 with records bottomLine - 22 to bottomLine from file 1, and the counter; each
// row as written where written (when given) has the line.
void RedrawView(Console& con, int64_t bottomLine, const Highlights& h,
                WrittenText* written = nullptr);

// The same for a filtered view: its rows bottomRow - 22 to bottomRow, the rows past its last
// empty, and the counter on counter (the record number of the bottom row).
void RedrawFiltered(Console& con, const FilteredView& view, int64_t bottomRow, int64_t counter,
                    const Highlights& h, WrittenText* written = nullptr);

// Record n's line as written, valid until the next call; empty when there is none (or no
// written).
std::string_view WrittenLine(WrittenText* written, int64_t n);

}  // namespace ravelo
