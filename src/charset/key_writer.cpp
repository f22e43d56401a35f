/*
 * Folds a stretch of a line for searching and records, for each byte the fold appends, the byte
 * range of the line that it came from.
 */
#include "charset/key_writer.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "charset/utf8.h"

namespace ravelo {

bool IsMark(char32_t c) {
  return c <= 0x10FFFF && (U_GET_GC_MASK(UChar32(c)) & U_GC_M_MASK) != 0;
}

void AppendFoldWithSources(std::string_view line, uint32_t begin, uint32_t end, std::string& out,
                           std::vector<uint32_t>& from, KeySources& sources) {
  from.clear();
  const size_t at = out.size();
  AppendSearchFold(line.substr(begin, end - begin), out, &from);
  for (size_t i = 0; i < out.size() - at; ++i) {
    const uint32_t b = begin + from[i];
    uint32_t e = end;
    // Bytes folded from one character share an offset: with begin 4 and from 0, 0, 2, the first
    // two both get 4 to 6.
    for (size_t j = i + 1; j < from.size(); ++j)
      if (from[j] != from[i]) {
        e = begin + from[j];
        break;
      }
    // Nothing later was folded, so the range is this character and the marks behind it, stopped at
    // end.
    if (e == end) {
      const utf8::Decoded d = utf8::Decode(line.substr(b));
      e = std::min<uint32_t>(end, b + uint32_t(d.length));
      while (e < end) {
        const utf8::Decoded m = utf8::Decode(line.substr(e));
        if (m.status != utf8::Status::kChar || !IsMark(m.cp)) break;
        e += uint32_t(m.length);
      }
    }
    sources.begin.push_back(b);
    sources.end.push_back(e);
  }
}

void AppendWrittenKey(std::string_view line, std::string& out, KeySources& sources) {
  static thread_local std::vector<uint32_t> from;
  AppendFoldWithSources(line, 0, uint32_t(line.size()), out, from, sources);
}

}  // namespace ravelo
