// The one UTF-8 decoder of the program, strict: no overlong forms, no surrogates, nothing past
// U+10FFFF. The key reader, the text format scan and the import all read UTF-8 through it, so
// that they agree on what is valid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ravelo::utf8 {

enum class Status {
  kChar,        // a whole character: length bytes, code point cp
  kIncomplete,  // every byte so far is right, but the character needs more than there are
  kInvalid,     // the first length bytes (at least 1) form no character and are to be dropped
};

struct Decoded {
  Status status;
  size_t length;
  char32_t cp;
};

// The character at the start of s, which must not be empty. An invalid sequence is as long as its
// lead byte and the continuation bytes that were right before the wrong one, so that the wrong
// byte is read afresh as the start of what follows.
constexpr Decoded Decode(std::string_view s) {
  const auto lead = uint8_t(s[0]);
  if (lead < 0x80) return {Status::kChar, 1, lead};
  size_t length = 0;
  char32_t cp = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
  } else {
    return {Status::kInvalid, 1, 0};  // a stray continuation byte, C0, C1 or F5 to FF
  }
  for (size_t i = 1; i < length; ++i) {
    if (i >= s.size()) return {Status::kIncomplete, i, 0};
    const auto c = uint8_t(s[i]);
    // The second byte's range rules out the overlong forms (after E0 and F0), the surrogates
    // (after ED) and what lies past U+10FFFF (after F4).
    uint8_t low = 0x80, high = 0xBF;
    if (i == 1) {
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    if (c < low || c > high) return {Status::kInvalid, i, 0};
    cp = (cp << 6) | (c & 0x3F);
  }
  return {Status::kChar, length, cp};
}

// Whether s is valid UTF-8 from its first byte to its last.
constexpr bool IsValid(std::string_view s) {
  while (!s.empty()) {
    const Decoded d = Decode(s);
    if (d.status != Status::kChar) return false;
    s.remove_prefix(d.length);
  }
  return true;
}

}  // namespace ravelo::utf8
