// What kind of text file "RAVELO-D.TXT" is.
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
  // The bytes of a character that the last piece cut short.
  std::string carry_;
};

}  // namespace ravelo
