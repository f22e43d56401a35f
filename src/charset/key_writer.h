// A search key as it is written out: folded, with each of its bytes noted with the characters
// as written that gave it (charset/search_keys.h KeySources), for the highlight.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "charset/search_fold.h"
#include "charset/search_keys.h"

namespace ravelo {

// A combining mark, which goes with the character before it.
bool IsMark(char32_t c);

// The fold of the line's characters [begin, end), each byte of it noted with the characters as
// written that gave it: up to the start of the next character folded, a last one with its marks.
// from is scratch.
void AppendFoldWithSources(std::string_view line, uint32_t begin, uint32_t end, std::string& out,
                           std::vector<uint32_t>& from, KeySources& sources);

// Folds one key, noting where each byte came from.
class KeyWriter {
 public:
  KeyWriter(std::string_view line, std::string& out, KeySources* sources)
      : line_(line), out_(out), sources_(sources) {}

  // The line's own characters [begin, end), folded character by character.
  void Written(uint32_t begin, uint32_t end) {
    if (!sources_) {
      AppendSearchFold(line_.substr(begin, end - begin), out_);
      return;
    }
    AppendFoldWithSources(line_, begin, end, out_, from_, *sources_);
  }

  // A spelling standing for the word [begin, end).
  void Spelled(std::string_view form, uint32_t begin, uint32_t end) {
    const size_t at = out_.size();
    AppendSearchFold(form, out_);
    if (!sources_) return;
    sources_->begin.insert(sources_->begin.end(), out_.size() - at, begin);
    sources_->end.insert(sources_->end.end(), out_.size() - at, end);
  }

  void Separator() {
    out_ += kKeySeparator;
    if (!sources_) return;
    sources_->begin.push_back(uint32_t(line_.size()));
    sources_->end.push_back(uint32_t(line_.size()));
  }

  size_t Size() const { return out_.size(); }
  std::string_view Since(size_t at) const { return std::string_view(out_).substr(at); }

 private:
  std::string_view line_;
  std::string& out_;
  KeySources* sources_;
  std::vector<uint32_t> from_;
};

}  // namespace ravelo
