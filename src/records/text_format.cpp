#include "records/text_format.h"

#include "charset/transliterate.h"
#include "console/keys.h"

namespace ravelo {

void TextFormatScanner::Feed(std::string_view bytes) {
  for (const char ch : bytes) {
    if (ended_) return;
    const auto b = static_cast<unsigned char>(ch);
    if (b == ctrl::kEndOfText) {
      ended_ = true;
      return;
    }
    if (seen_ < 3) first_[seen_] = b;
    ++seen_;
    if (b == '\r') sawCr_ = true;
    if (invalid_) continue;
    if (need_ > 0) {
      if (b < low_ || b > high_) {
        invalid_ = true;
        continue;
      }
      --need_;
      low_ = 0x80;
      high_ = 0xBF;
      continue;
    }
    if (b < 0x80) continue;
    multiByte_ = true;
    if (b >= 0xC2 && b <= 0xDF) {
      need_ = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need_ = 2;
      if (b == 0xE0) low_ = 0xA0;   // overlong below U+0800
      if (b == 0xED) high_ = 0x9F;  // surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      need_ = 3;
      if (b == 0xF0) low_ = 0x90;   // overlong below U+10000
      if (b == 0xF4) high_ = 0x8F;  // past U+10FFFF
    } else {
      invalid_ = true;  // a stray continuation byte, C0, C1 or F5 to FF
    }
  }
}

TextFormat TextFormatScanner::Result() const {
  TextFormat f;
  f.unixLineEnds = !sawCr_;
  f.utf8 = !invalid_ && need_ == 0 && multiByte_;
  f.startsWithBom = seen_ >= 3 && first_[0] == 0xEF && first_[1] == 0xBB && first_[2] == 0xBF;
  return f;
}

std::string Utf8LineToCp437(std::string_view line, size_t limit) {
  std::string out;
  size_t i = 0;
  while (i < line.size() && out.size() < limit) {
    const auto b = static_cast<unsigned char>(line[i]);
    if (b < 0x80) {
      out += char(b);
      ++i;
      continue;
    }
    const size_t extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t cp = extra == 3 ? (b & 0x07) : extra == 2 ? (b & 0x0F) : (b & 0x1F);
    bool ok = extra > 0 && i + extra < line.size();
    for (size_t k = 1; ok && k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(line[i + k]);
      ok = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
      out += '?';
      ++i;
      continue;
    }
    i += extra + 1;
    const std::string bytes = Cp437ForCharacter(cp, CharUse::kText);
    out.append(bytes, 0, std::min(bytes.size(), limit - out.size()));
  }
  return out;
}

}  // namespace ravelo
