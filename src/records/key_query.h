// A search text as the keys are compared with it: folded by the search fold, and compared with
// the line as written alone when it holds a letter of a script other than Latin.
#pragma once

#include <string>
#include <string_view>

namespace ravelo {

struct KeyQuery {
  std::string folded;
  bool asWritten = false;
};

// typed: UTF-8 as the prompt keeps it, or code page 437 bytes (what the line editor gives in a
// locale that is not UTF-8, and what a record spells).
KeyQuery MakeKeyQuery(std::string_view typed);

}  // namespace ravelo
