// What kind of text file "RAVELO-D.TXT" is, and its UTF-8 lines as record text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ravelo {

struct TextFormat {
  bool unixLineEnds = false;   // no CR in the text: each LF ends a line
  bool utf8 = false;           // valid UTF-8 holding at least one multi-byte character
  bool startsWithBom = false;  // the text begins with a UTF-8 byte-order mark
};

// Learns the format from the text's bytes, given in pieces of any size. The text ends at its
// first Ctrl-Z; what follows it is never read, so it does not count.
class TextFormatScanner {
 public:
  void Feed(std::string_view bytes);
  // Nothing that follows can change the result.
  bool Done() const { return ended_ || (sawCr_ && invalid_); }
  TextFormat Result() const;

 private:
  bool ended_ = false;
  bool sawCr_ = false;
  bool invalid_ = false;
  bool multiByte_ = false;
  size_t seen_ = 0;
  unsigned char first_[3] = {};
  int need_ = 0;  // continuation bytes still to come in the current character
  // The range the next continuation byte must lie in: narrower after E0, ED, F0 and F4, which
  // rules out overlong forms, surrogates and code points past U+10FFFF.
  unsigned char low_ = 0x80, high_ = 0xBF;
};

// One line of a UTF-8 text as record text in code page 437: ASCII as it is, every other
// character as Cp437ForCharacter gives it, cut after limit bytes of code page 437 (so never in
// the middle of a UTF-8 character). A byte that is not part of valid UTF-8 becomes "?".
std::string Utf8LineToCp437(std::string_view line, size_t limit);

}  // namespace ravelo
