/*
 * Judges a text's line ends and encoding from pieces fed in order. Feed keeps its findings in
 * flags that are never cleared, plus the bytes of a character split between pieces; Result
 * combines them and can be asked once the last piece is in.
 */
#include "records/text_format.h"

#include "charset/utf8.h"
#include "console/keys.h"

namespace ravelo {

void TextFormatScanner::Feed(std::string_view bytes) {
  if (ended_) return;
  if (const size_t end = bytes.find(char(ctrl::kEndOfText)); end != std::string_view::npos) {
    bytes = bytes.substr(0, end);
    ended_ = true;
  }
  for (size_t i = 0; i < bytes.size() && seen_ < 3; ++i) first_[seen_++] = uint8_t(bytes[i]);
  if (!sawCr_ && bytes.find('\r') != std::string_view::npos) sawCr_ = true;
  size_t i = 0;
  // A character that the last piece cut short, finished by the first bytes of this one.
  while (!invalid_ && !carry_.empty() && i < bytes.size()) {
    // If C3 ended the last piece, A9 completes the character here, one byte at a time.
    carry_ += bytes[i++];
    const utf8::Decoded d = utf8::Decode(carry_);
    if (d.status == utf8::Status::kInvalid) invalid_ = true;
    if (d.status == utf8::Status::kChar) carry_.clear();
  }
  while (!invalid_ && i < bytes.size()) {
    if (uint8_t(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const utf8::Decoded d = utf8::Decode(bytes.substr(i));
    if (d.status == utf8::Status::kInvalid) invalid_ = true;
    if (d.status == utf8::Status::kIncomplete) carry_.assign(bytes.substr(i));
    multiByte_ = true;
    i += d.length;
  }
}

TextFormat TextFormatScanner::Result() const {
  TextFormat f;
  f.unixLineEnds = !sawCr_;
  // Bytes left in carry_ mean the text ends inside a character, so it is not UTF-8; pure ASCII
  // also gives false.
  f.utf8 = !invalid_ && carry_.empty() && multiByte_;
  f.startsWithBom = seen_ >= 3 && first_[0] == 0xEF && first_[1] == 0xBB && first_[2] == 0xBF;
  return f;
}

}  // namespace ravelo
