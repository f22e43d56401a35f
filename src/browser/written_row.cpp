#include "browser/written_row.h"

#include <string>

#include "charset/romanize.h"
#include "charset/utf8.h"
#include "console/screen.h"
#include "console/written_cells.h"

namespace ravelo {

namespace {

constexpr int kTabStop = 8;

// A letter or a mark: the characters a word is made of, as the import's romanization sees one.
bool InWord(std::string_view written, const WrittenCell& c) {
  const utf8::Decoded d = utf8::Decode(written.substr(c.begin, c.end - c.begin));
  return d.status == utf8::Status::kChar && IsWordChar(d.cp);
}

}  // namespace

void PlaceWrittenColumns(std::string_view written, std::vector<WrittenPlace>& places) {
  static thread_local std::vector<WrittenCell> cells;
  SplitWritten(written, cells);
  places.assign(cells.size(), {});
  // Columns, as the console prints them: a tab runs to the next stop; what does not fit is cut.
  int col = 1;
  for (size_t i = 0; i < cells.size() && col <= kCols; ++i) {
    const WrittenCell& c = cells[i];
    if (c.width == 0) continue;
    int width = c.width;
    if (c.kind == WrittenCell::Kind::kByte && c.byte == '\t')
      width = kTabStop - (col - 1) % kTabStop;
    if (col + width - 1 > kCols) {
      if (c.width == 1)
        width = kCols + 1 - col;  // a tab's blanks up to the row's end
      else
        break;
    }
    places[i].col = col;
    places[i].width = width;
    col += width;
  }
}

namespace {

// The piece of cells that starts at i: a word, or one character outside words; own when every
// character of it is its own record character.
size_t PieceEnd(std::string_view written, const std::vector<WrittenCell>& cells, size_t i,
                bool& own) {
  size_t j = i + 1;
  if (InWord(written, cells[i])) {
    while (j < cells.size() && InWord(written, cells[j])) ++j;
  }
  own = true;
  for (size_t k = i; k < j; ++k) own = own && cells[k].kind == WrittenCell::Kind::kByte;
  return j;
}

std::string_view PieceText(std::string_view written, const std::vector<WrittenCell>& cells,
                           size_t i, size_t j) {
  return written.substr(cells[i].begin, cells[j - 1].end - cells[i].begin);
}

}  // namespace

void RomanizedPieces(std::string_view written, std::vector<std::string_view>& out) {
  static thread_local std::vector<WrittenCell> cells;
  SplitWritten(written, cells);
  out.clear();
  for (size_t i = 0; i < cells.size();) {
    bool own = true;
    const size_t j = PieceEnd(written, cells, i, own);
    if (!own) out.push_back(PieceText(written, cells, i, j));
    i = j;
  }
}

void PlaceWritten(std::string_view written, std::string_view record,
                  std::vector<WrittenPlace>& places, const std::vector<std::string>* romanized) {
  PlaceWrittenColumns(written, places);
  static thread_local std::vector<WrittenCell> cells;
  SplitWritten(written, cells);
  // Record characters: one for a character code page 437 has, outside a word that the import
  // romanizes whole; the romanization's for such a word, or for another character on its own.
  size_t at = 0, piece = 0;
  std::string made;
  for (size_t i = 0; i < cells.size() && at < record.size();) {
    bool own = true;
    const size_t j = PieceEnd(written, cells, i, own);
    if (own) {
      for (; i < j && at < record.size(); ++i) {
        if (record[at] != char(cells[i].byte)) return;
        places[i].from = int(at);
        places[i].to = int(++at);
      }
      continue;
    }
    if (romanized == nullptr) made = Utf8ToCp437(PieceText(written, cells, i, j), CharUse::kText);
    if (romanized != nullptr && piece >= romanized->size()) return;
    const std::string& roman = romanized != nullptr ? (*romanized)[piece] : made;
    ++piece;
    const size_t n = std::min(roman.size(), record.size() - at);
    if (record.compare(at, n, roman, 0, n) != 0) return;
    for (size_t k = i; k < j; ++k) {
      places[k].from = int(at);
      places[k].to = int(at + n);
    }
    at += n;
    i = j;
  }
}

}  // namespace ravelo
