// A bounded memo of what words become: each word in the slot its hash picks, a new one taking
// the place of the one there, so that memory stays bounded whatever the text holds, a word met
// once costs no allocation of its own once the slots are filled, and nothing is ever swept. The
// slots double, up to their most, as words come, so that a few words take little room.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ravelo {

template <class Form>
class WordMemo {
 public:
  explicit WordMemo(size_t most) : most_(most) {}

  // The form kept for the word made by way `tag`, or null.
  const Form* Find(uint32_t tag, std::u32string_view word) {
    if (slots_.empty()) return nullptr;
    const Slot& s = slots_[SlotOf(tag, word)];
    return s.used && s.tag == tag && s.word == word ? &s.form : nullptr;
  }

  // Keeps the form of the word in its slot, in place of what was there.
  template <class F>
  const Form& Put(uint32_t tag, std::u32string_view word, F&& form) {
    if (++puts_ > slots_.size() && slots_.size() < most_) Grow();
    Slot& s = slots_[SlotOf(tag, word)];
    s.used = true;
    s.tag = tag;
    s.word.assign(word);
    s.form = std::forward<F>(form);
    return s.form;
  }

  void Clear() {
    slots_ = {};
    puts_ = 0;
  }

 private:
  static constexpr size_t kFirst = 64;

  size_t SlotOf(uint32_t tag, std::u32string_view word) const {
    uint64_t h = 14695981039346656037ull ^ tag;
    for (char32_t c : word) h = (h ^ c) * 1099511628211ull;
    return size_t((h ^ (h >> 29)) % slots_.size());
  }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_ = std::vector<Slot>(std::min(most_, std::max(kFirst, old.size() * 2)));
    for (Slot& s : old)
      if (s.used) slots_[SlotOf(s.tag, s.word)] = std::move(s);
  }

  struct Slot {
    bool used = false;
    uint32_t tag = 0;
    std::u32string word;
    Form form;
  };
  size_t most_;
  size_t puts_ = 0;
  std::vector<Slot> slots_;
};

}  // namespace ravelo
