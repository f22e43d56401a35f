#include "output/saved_line.h"

#include <cstdint>

#include "charset/cp437.h"

namespace ravelo {

namespace {

std::string WithoutTrailingBlanks(std::string text) {
  const size_t last = text.find_last_not_of(' ');
  text.resize(last == std::string::npos ? 0 : last + 1);
  return text;
}

bool IsControl(uint8_t b) {
  return (b < 32 && b != '\t') || b == 127;
}

}  // namespace

std::string PrintedLine(std::string_view record, bool utf8, std::string_view written) {
  if (utf8 && !written.empty()) {
    std::string out;
    out.reserve(written.size());
    for (const char c : written) {
      if (IsControl(uint8_t(c)))
        cp437::AppendUtf8(out, cp437::ToUnicode(uint8_t(c)));
      else
        out += c;
    }
    return WithoutTrailingBlanks(std::move(out));
  }
  std::string line = SavedLine(record, false);
  if (!utf8) {
    for (char& c : line)
      if (IsControl(uint8_t(c))) c = '?';
    return line;
  }
  std::string out;
  out.reserve(line.size());
  for (const char c : line) {
    const auto b = uint8_t(c);
    if (b == '\t')
      out += c;
    else
      cp437::AppendUtf8(out, cp437::ToUnicode(b));
  }
  // Trimmed after the conversion, as SavedLine is: a byte that shows as a blank goes with them.
  const size_t last = out.find_last_not_of(' ');
  out.resize(last == std::string::npos ? 0 : last + 1);
  return out;
}

std::string SavedLine(std::string_view record, bool utf8, std::string_view written) {
  if (utf8 && !written.empty()) {
    std::string text;
    text.reserve(written.size());
    for (char c : written) {
      if (uint8_t(c) < 32 || uint8_t(c) == 127)
        text += cp437::ShownAsUtf8(std::string_view(&c, 1));
      else
        text += c;
    }
    return WithoutTrailingBlanks(std::move(text));
  }
  // Trimmed after the conversion: a byte that shows as a blank is dropped with the blanks.
  return WithoutTrailingBlanks(utf8 ? cp437::ShownAsUtf8(record) : std::string(record));
}

}  // namespace ravelo
