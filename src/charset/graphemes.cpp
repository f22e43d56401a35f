#include "charset/graphemes.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

#include <memory>

namespace ravelo {

namespace {

// The character break rules do not depend on the language: the root locale's iterator, made
// once a thread, as an iterator holds the text it walks.
icu::BreakIterator* CharacterBreaks() {
  thread_local const std::unique_ptr<icu::BreakIterator> it = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    return U_SUCCESS(status) ? std::move(made) : nullptr;
  }();
  return it.get();
}

// The ASCII characters that are characters of their own: those before the first byte outside
// ASCII but the last of them, which may take combining marks. A CR before an LF would make one
// character of two bytes; a line never holds both, but the pair is left to ICU all the same.
size_t AsciiRun(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && uint8_t(s[i]) < 0x80 && !(s[i] == '\r' && i + 1 < s.size())) ++i;
  return i < s.size() && i > 0 ? i - 1 : i;
}

// Calls each(end) for each character's end offset until it returns false.
template <class Each>
void ForEachEnd(std::string_view utf8, Each each) {
  const size_t ascii = AsciiRun(utf8);
  for (size_t i = 1; i <= ascii; ++i)
    if (!each(i)) return;
  if (ascii == utf8.size()) return;
  icu::BreakIterator* it = CharacterBreaks();
  if (it == nullptr) {  // no rules: each code point on its own, which still never splits one
    for (size_t i = ascii; i < utf8.size();) {
      size_t j = i + 1;
      while (j < utf8.size() && (uint8_t(utf8[j]) & 0xC0) == 0x80) ++j;
      if (!each(j)) return;
      i = j;
    }
    return;
  }
  UErrorCode status = U_ZERO_ERROR;
  // Only what follows the ASCII run: a character never spans its last byte and the next.
  const std::string_view rest = utf8.substr(ascii);
  UText* text = utext_openUTF8(nullptr, rest.data(), int64_t(rest.size()), &status);
  if (U_FAILURE(status)) return;
  it->setText(text, status);
  if (U_SUCCESS(status)) {
    it->first();
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; end = it->next())
      if (!each(ascii + size_t(end))) break;
  }
  // The iterator keeps no pointer into the text once it is given another.
  it->setText(icu::UnicodeString());
  utext_close(text);
}

}  // namespace

size_t GraphemePrefix(std::string_view utf8, size_t max) {
  if (max == 0) return 0;
  size_t count = 0, at = utf8.size();
  ForEachEnd(utf8, [&](size_t end) {
    if (++count < max) return true;
    at = end;
    return false;
  });
  return at;
}

void GraphemeEnds(std::string_view utf8, std::vector<size_t>& ends) {
  ends.clear();
  ForEachEnd(utf8, [&](size_t end) {
    ends.push_back(end);
    return true;
  });
}

}  // namespace ravelo
