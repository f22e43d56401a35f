/*
 * Texts are pushed at the front of a deque, so a walk's depth is an index into it.
 */
#include "console/line_history.h"

namespace ravelo {

void LineHistory::Add(std::string_view text) {
  if (text.empty() || (!texts_.empty() && texts_.front() == text)) return;
  texts_.emplace_front(text);
  if (texts_.size() > kMaxTexts) texts_.pop_back();
}

bool HistoryWalk::Older(std::string_view typed, std::string& out) {
  if (at_ >= history_.Size()) return false;
  if (at_ == 0) typed_ = typed;
  out = history_.At(at_++);
  return true;
}

bool HistoryWalk::Newer(std::string& out) {
  if (at_ == 0) return false;
  --at_;
  // at_ is already lowered: from 2 it gives At(0), from 1 the line put aside.
  out = at_ == 0 ? typed_ : history_.At(at_ - 1);
  return true;
}

}  // namespace ravelo
