// The PC character set: code page 437 bytes as Unicode glyphs, back again, and as ASCII.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ravelo::cp437 {

// The glyph the PC shows for byte b; 0 shows as a blank.
char32_t ToUnicode(uint8_t b);

// The byte whose glyph is cp, if code page 437 has one.
std::optional<uint8_t> FromUnicode(char32_t cp);

// A printable ASCII character that looks like byte b's glyph, for terminals without UTF-8.
char AsciiLookAlike(uint8_t b);

// Appends cp to out in UTF-8.
void AppendUtf8(std::string& out, char32_t cp);
// The characters in UTF-8.
std::string Utf8Of(std::u32string_view chars);

// Whether the screen acts on byte b when it is printed (7, 9 to 13, 28 to 31: a tab, say)
// rather than showing its glyph.
constexpr bool ActsWhenPrinted(uint8_t b) {
  return b == 7 || (b >= 9 && b <= 13) || (b >= 28 && b <= 31);
}

// Bytes as the characters the screen shows for them, in UTF-8. The bytes that the screen acts on
// rather than shows (7, 9 to 13, 28 to 31: a tab, say) stay as they are.
std::string ShownAsUtf8(std::string_view bytes);

}  // namespace ravelo::cp437
