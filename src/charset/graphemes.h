// User-perceived characters (grapheme clusters) of a UTF-8 text: a base with its combining
// marks, an emoji with its modifiers. The import cuts the text as written at these, and the
// screen gives each one its own cell.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace ravelo {

// The byte length of the first max characters of valid UTF-8 text, or all of it.
size_t GraphemePrefix(std::string_view utf8, size_t max);

// Where the characters of valid UTF-8 text end, as byte offsets, in order; the last is the text's
// size. Text that is all ASCII costs no more than a look at each byte.
void GraphemeEnds(std::string_view utf8, std::vector<size_t>& ends);

}  // namespace ravelo
