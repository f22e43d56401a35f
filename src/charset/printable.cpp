/*
 * Spells the control characters and broken UTF-8 of a name as visible escapes. EscapedName and
 * HoldsUnprintable share one walk, ForEachPiece, which splits the name into characters and stray
 * bytes, so they agree on what is unprintable.
 */
#include "charset/printable.h"

#include "charset/utf8.h"

namespace ravelo {

namespace {

constexpr char kHex[] = "0123456789abcdef";

bool IsControl(char32_t cp) {
  return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0);
}

void AppendByteEscape(std::string& out, unsigned char b) {
  switch (b) {
    case '\n':
      out += "\\n";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\r':
      out += "\\r";
      return;
    case 0x1B:
      out += "\\e";
      return;
    default:
      // Two digits even for small values (7 gives \x07), so that a hex digit after it is not read
      // as part of the escape.
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
  }
}

// Calls show(bytes, printable) for each character of name, or each byte that is none.
template <class Show>
void ForEachPiece(std::string_view name, Show show) {
  while (!name.empty()) {
    const utf8::Decoded d = utf8::Decode(name);
    // A truncated or invalid sequence advances one byte at a time, whatever length Decode reports:
    // E2 82 alone becomes \xe2\x82.
    const size_t length = d.status == utf8::Status::kChar ? d.length : 1;
    show(name.substr(0, length), d.status == utf8::Status::kChar && !IsControl(d.cp));
    name.remove_prefix(length);
  }
}

}  // namespace

std::string EscapedName(std::string_view name, char quote) {
  std::string out;
  out.reserve(name.size());
  ForEachPiece(name, [&](std::string_view piece, bool printable) {
    if (!printable) {
      // A C1 control has two bytes in UTF-8, so U+0085 becomes \xc2\x85.
      for (char c : piece) AppendByteEscape(out, static_cast<unsigned char>(c));
    } else if (piece[0] == '\\' || (quote != '\0' && piece[0] == quote)) {
      out += '\\';
      out += piece[0];
    } else {
      out += piece;
    }
  });
  return out;
}

bool HoldsUnprintable(std::string_view name) {
  bool found = false;
  ForEachPiece(name, [&](std::string_view, bool printable) { found = found || !printable; });
  return found;
}

}  // namespace ravelo
