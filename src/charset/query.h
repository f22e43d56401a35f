// What a search looks for, and the one test every search and every highlight makes with it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "charset/fold.h"
#include "charset/romanize.h"

namespace ravelo {

// Where foldedText holds foldedTerm (0-based), or npos. Both sides are folded already, so that a
// scan folds each record once however many terms it tests. A term holding a character without a
// spelling (kUnmatchable) matches nothing; an empty term matches at the start.
inline size_t FindFolded(std::string_view foldedText, std::string_view foldedTerm) {
  if (!CanMatch(foldedTerm)) return std::string_view::npos;
  return foldedText.find(foldedTerm);
}

inline bool HoldsFolded(std::string_view foldedText, std::string_view foldedTerm) {
  return FindFolded(foldedText, foldedTerm) != std::string_view::npos;
}

// A search text as typed (romanized into code page 437) and as every comparison takes it,
// folded once when it is made; and, where the user typed it in UTF-8, as written, which the
// search keys compare so that a text in another script than Latin is not romanized first.
class Query {
 public:
  Query() = default;
  explicit Query(std::string typed) : shown_(std::move(typed)), compared_(Folded(shown_)) {}
  Query(std::string typed, std::string written) : Query(std::move(typed)) {
    written_ = std::move(written);
  }

  const std::string& Shown() const { return shown_; }
  const std::string& Compared() const { return compared_; }
  // The text the search keys compare: as written where it was given, else as typed.
  const std::string& Written() const { return written_.empty() ? shown_ : written_; }
  bool Empty() const { return shown_.empty() && written_.empty(); }

 private:
  std::string shown_, compared_, written_;
};

}  // namespace ravelo
