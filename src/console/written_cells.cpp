#include "console/written_cells.h"

#include <unicode/uchar.h>

#include <cwchar>

#include "charset/cp437.h"
#include "charset/graphemes.h"
#include "charset/utf8.h"
#include "console/grapheme_pool.h"

namespace ravelo {

namespace {

// A character that only steers other characters, acts on the terminal's idea of direction, or
// takes no room: it is not shown (the terminal would act on it or show nothing).
bool LeftOut(char32_t cp) {
  if (cp == 0x200C || cp == 0x200D) return false;  // joiners go with what they join
  return u_charType(UChar32(cp)) == U_FORMAT_CHAR || cp == 0x2028 || cp == 0x2029;
}

// The first characters of a cluster up to the pool's limit for one cell, cut at a character.
std::string_view Kept(std::string_view s) {
  if (s.size() <= GraphemePool::kMaxCharacterBytes) return s;
  size_t keep = 0;
  while (keep < s.size()) {
    const utf8::Decoded d = utf8::Decode(s.substr(keep));
    if (d.status != utf8::Status::kChar || keep + d.length > GraphemePool::kMaxCharacterBytes)
      break;
    keep += d.length;
  }
  return s.substr(0, keep);
}

WrittenCell CellOf(std::string_view cluster) {
  WrittenCell cell;
  const utf8::Decoded first = utf8::Decode(cluster);
  const char32_t cp = first.status == utf8::Status::kChar ? first.cp : 0xFFFD;
  if (cp < 0x80 && cluster.size() == 1) {
    cell.byte = uint8_t(cp);
    return cell;
  }
  if (cluster.size() == first.length) {
    // Only a byte whose glyph is this very character: code page 437 gives Greek μ the glyph of
    // the micro sign µ, and ß that of β.
    if (const auto b = cp437::FromUnicode(cp); b && *b >= 0x80 && cp437::ToUnicode(*b) == cp) {
      cell.byte = *b;
      return cell;
    }
  }
  if (LeftOut(cp)) {
    cell.kind = WrittenCell::Kind::kLeftOut;
    cell.width = 0;
    return cell;
  }
  const int w = ::wcwidth(wchar_t(cp));
  if (w < 0 || cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
    cell.kind = WrittenCell::Kind::kMark;
    return cell;
  }
  cell.bytes = Kept(cluster);
  if (w == 0) {
    cell.kind = WrittenCell::Kind::kLoneMarks;
    return cell;
  }
  cell.kind = WrittenCell::Kind::kText;
  cell.width = uint8_t(w >= 2 ? 2 : 1);
  return cell;
}

// Where the piece of a user-perceived character that starts at begin ends: before its next
// character that takes room of its own, as a terminal counts by wcwidth and gives a spacing
// vowel sign (the ा of मा) a column of its own, or a skin tone one of two. What follows a
// zero-width joiner stays with it, as the terminal joins it.
size_t PieceEnd(std::string_view utf8, size_t begin, size_t end) {
  const utf8::Decoded first = utf8::Decode(utf8.substr(begin, end - begin));
  if (first.status != utf8::Status::kChar) return end;
  char32_t before = first.cp;
  for (size_t at = begin + first.length; at < end;) {
    const utf8::Decoded d = utf8::Decode(utf8.substr(at, end - at));
    if (d.status != utf8::Status::kChar) return end;
    if (before != 0x200D && ::wcwidth(wchar_t(d.cp)) > 0) return at;
    before = d.cp;
    at += d.length;
  }
  return end;
}

}  // namespace

void SplitWritten(std::string_view utf8, std::vector<WrittenCell>& cells) {
  cells.clear();
  static thread_local std::vector<size_t> ends;
  GraphemeEnds(utf8, ends);
  size_t begin = 0;
  for (size_t end : ends) {
    while (begin < end) {
      const size_t piece = PieceEnd(utf8, begin, end);
      WrittenCell cell = CellOf(utf8.substr(begin, piece - begin));
      cell.begin = begin;
      cell.end = piece;
      cells.push_back(cell);
      begin = piece;
    }
  }
}

std::string ForTerminal(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const utf8::Decoded d = utf8::Decode(utf8.substr(i));
    if (d.status != utf8::Status::kChar) {
      out += kUnshowableMark;  // a byte a terminal may take for a C1 control
      ++i;
      continue;
    }
    if (d.cp >= 0x80 && d.cp < 0xA0) {
      out += kUnshowableMark;
    } else if (!LeftOut(d.cp)) {
      out.append(utf8, i, d.length);
    }
    i += d.length;
  }
  return out;
}

}  // namespace ravelo
