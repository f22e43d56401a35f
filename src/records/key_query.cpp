#include "records/key_query.h"

#include <algorithm>
#include <cstdint>

#include "charset/cp437.h"
#include "charset/search_fold.h"
#include "charset/search_keys.h"
#include "charset/utf8.h"

namespace ravelo {

namespace {

// Valid UTF-8 holding a character past ASCII: bytes of code page 437 rarely are.
bool IsUtf8Text(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return uint8_t(c) >= 0x80; }) &&
         utf8::IsValid(s);
}

}  // namespace

KeyQuery MakeKeyQuery(std::string_view typed) {
  const std::string utf8 = IsUtf8Text(typed) ? std::string(typed) : cp437::ShownAsUtf8(typed);
  return {SearchFolded(utf8), HoldsNonLatinLetter(utf8)};
}

}  // namespace ravelo
