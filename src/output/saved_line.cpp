#include "output/saved_line.h"

#include "charset/cp437.h"

namespace ravelo {

namespace {

std::string WithoutTrailingBlanks(std::string text) {
  const size_t last = text.find_last_not_of(' ');
  text.resize(last == std::string::npos ? 0 : last + 1);
  return text;
}

}  // namespace

std::string SavedLine(std::string_view record, bool utf8) {
  // Trimmed after the conversion: a byte that shows as a blank is dropped with the blanks.
  return WithoutTrailingBlanks(utf8 ? cp437::ShownAsUtf8(record) : std::string(record));
}

}  // namespace ravelo
