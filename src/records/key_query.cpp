#include "records/key_query.h"

#include "charset/cp437.h"
#include "charset/search_fold.h"
#include "charset/search_keys.h"
#include "charset/utf8.h"

namespace ravelo {

namespace {

// Valid UTF-8 holding a character past ASCII: bytes of code page 437 rarely are.
bool IsUtf8Text(std::string_view s) {
  bool multiByte = false;
  for (size_t i = 0; i < s.size();) {
    const utf8::Decoded d = utf8::Decode(s.substr(i));
    if (d.status != utf8::Status::kChar) return false;
    multiByte |= d.length > 1;
    i += d.length;
  }
  return multiByte;
}

}  // namespace

KeyQuery MakeKeyQuery(std::string_view typed) {
  const std::string utf8 = IsUtf8Text(typed) ? std::string(typed) : cp437::ShownAsUtf8(typed);
  return {SearchFolded(utf8), HoldsNonLatinLetter(utf8)};
}

}  // namespace ravelo
