// Where the characters of a line as written stand on its row, and which characters of its record
// each one became, so that a match found in the record is shown on the characters it came from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ravelo {

struct WrittenPlace {
  int col = 0;    // 1-based first column; 0 when the character is not shown
  int width = 0;  // columns
  // The record characters [from, to) (0-based) it gave; from == to when it gave none or the
  // record could not be followed this far.
  int from = 0, to = 0;
};

// The places of written's characters, laid out from column 1 as Console::PrintWritten lays them,
// and their parts of record: a character code page 437 has is its own record character, and a
// run of others is romanized as the import romanizes it, the run's characters sharing its part.
// Where the record stops matching the romanization, the characters from there on have no part.
// romanized, when given, holds the romanizations of RomanizedPieces(written) in order, made
// elsewhere: the romanizers are then not made here.
void PlaceWritten(std::string_view written, std::string_view record,
                  std::vector<WrittenPlace>& places,
                  const std::vector<std::string>* romanized = nullptr);

// The pieces of written that PlaceWritten romanizes, in order (words or characters of it that
// code page 437 lacks).
void RomanizedPieces(std::string_view written, std::vector<std::string_view>& out);

// The columns alone, from/to left 0: without the romanization, for a hit that names the
// characters as written itself.
void PlaceWrittenColumns(std::string_view written, std::vector<WrittenPlace>& places);

}  // namespace ravelo
