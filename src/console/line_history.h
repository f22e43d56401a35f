// The texts typed at the prompts during this run, shared by every prompt, and where ↑ and ↓ stand
// in them while a line is typed.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace ravelo {

class LineHistory {
 public:
  // A run keeps this many texts; the oldest goes first.
  static constexpr size_t kMaxTexts = 100;

  // Remembers a text given with Enter. An empty text is not kept, and one equal to the newest is
  // kept once.
  void Add(std::string_view text);
  size_t Size() const { return texts_.size(); }
  // 0 is the newest.
  const std::string& At(size_t i) const { return texts_[i]; }

 private:
  std::deque<std::string> texts_;
};

// Walking the history from one prompt: the line as typed is put aside at the first ↑ and comes
// back after the newest text on the way down.
class HistoryWalk {
 public:
  explicit HistoryWalk(const LineHistory& history) : history_(history) {}

  // The text ↑ (older) or ↓ (newer) recalls, or false when there is none further that way; typed:
  // the line as it stands.
  bool Older(std::string_view typed, std::string& out);
  bool Newer(std::string& out);

 private:
  const LineHistory& history_;
  size_t at_ = 0;  // 0: the line as typed; i: the text At(i - 1)
  std::string typed_;
};

}  // namespace ravelo
