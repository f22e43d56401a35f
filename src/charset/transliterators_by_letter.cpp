#include "charset/transliterators_by_letter.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "charset/transliterators.h"

namespace ravelo {

namespace {

constexpr LetterRange kGeorgian[] = {{0x10D0, 0x10F0}, {0x1C90, 0x1CB0}};
constexpr LetterRange kHebrew[] = {{0x5D0, 0x5EA}};
constexpr LetterRange kArmenian[] = {{0x531, 0x556}, {0x561, 0x587}};
// Ukrainian's letters beyond Russian's: Є І Ї and Ґ.
constexpr LetterRange kUkrainian[] = {{0x404, 0x404}, {0x406, 0x407}, {0x410, 0x44F},
                                      {0x454, 0x454}, {0x456, 0x457}, {0x490, 0x491}};
constexpr LetterRange kBulgarian[] = {{0x410, 0x44F}};
// The consonants alone: a vowel sign is a mark, and a word with one is ICU's whole.
constexpr LetterRange kDevanagari[] = {{0x915, 0x939}};

constexpr LetterWay kWays[] = {
    {"Any-Lower; Georgian-Latin/BGN; Any-Latin", kGeorgian},
    {"Hebrew-Latin/BGN; Any-Latin", kHebrew},
    {"Any-Lower; Ukrainian-Latin/BGN; Any-Latin", kUkrainian},
    {"Any-Lower; Bulgarian-Latin/BGN; Any-Latin", kBulgarian},
    {"Any-Latin", kArmenian},
    {"Any-Latin", kDevanagari},
};

// One way's forms, asked of ICU as letters and pairs are met: at most a few thousand short
// strings, whatever the text.
class LetterTable {
 public:
  explicit LetterTable(const LetterWay& way) : way_(way) {
    for (const LetterRange& r : way.letters) count_ += r.hi - r.lo + 1;
    singles_.resize(count_);
    singleKnown_.assign(count_, false);
    pairs_.assign(count_ * count_, kUnknown);
  }

  bool Apply(std::u32string_view word, std::u32string& out) {
    // Every letter first, so that out is left as it was for a word the table cannot take.
    indices_.clear();
    for (char32_t c : word) {
      const size_t i = IndexOf(c);
      if (i == SIZE_MAX) return false;
      indices_.push_back(i);
    }
    const size_t at = out.size();
    for (size_t k = 0; k < indices_.size();) {
      if (k + 1 < indices_.size()) {
        const int32_t p = Pair(word, k);
        if (p == kFailed) {
          out.resize(at);
          return false;
        }
        if (p >= 0) {
          out += digraphs_[size_t(p)];
          k += 2;
          continue;
        }
      }
      const std::u32string* s = Single(word[k], indices_[k]);
      if (!s) {
        out.resize(at);
        return false;
      }
      out += *s;
      ++k;
    }
    return true;
  }

 private:
  static constexpr int32_t kUnknown = -1, kApart = -2, kFailed = -3;

  size_t IndexOf(char32_t c) const {
    size_t before = 0;
    for (const LetterRange& r : way_.letters) {
      if (c >= r.lo && c <= r.hi) return before + (c - r.lo);
      before += r.hi - r.lo + 1;
    }
    return SIZE_MAX;
  }

  const std::u32string* Single(char32_t c, size_t i) {
    if (!singleKnown_[i]) {
      if (!Icu(std::u32string_view(&c, 1), singles_[i])) return nullptr;
      singleKnown_[i] = true;
    }
    return &singles_[i];
  }

  // The pair at k of the word: apart (each letter its own form), one form (its index), or failed.
  int32_t Pair(std::u32string_view word, size_t k) {
    int32_t& p = pairs_[indices_[k] * count_ + indices_[k + 1]];
    if (p != kUnknown) return p;
    const std::u32string* a = Single(word[k], indices_[k]);
    const std::u32string* b = Single(word[k + 1], indices_[k + 1]);
    std::u32string both;
    if (!a || !b || !Icu(word.substr(k, 2), both)) return kFailed;
    if (both.size() == a->size() + b->size() && both.starts_with(*a) && both.ends_with(*b)) {
      p = kApart;
    } else {
      p = int32_t(digraphs_.size());
      digraphs_.push_back(std::move(both));
    }
    return p;
  }

  bool Icu(std::u32string_view s, std::u32string& out) {
    if (!made_) {
      made_ = true;
      UErrorCode status = U_ZERO_ERROR;
      transliterator_ = MakeTransliterator(icu::UnicodeString::fromUTF8(way_.id), nullptr, status);
    }
    if (!transliterator_) return false;
    icu::UnicodeString u = icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(s.data()),
                                                         int32_t(s.size()));
    transliterator_->transliterate(u);
    out.clear();
    for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) out += char32_t(u.char32At(i));
    return true;
  }

  const LetterWay& way_;
  size_t count_ = 0;
  std::vector<std::u32string> singles_;
  std::vector<bool> singleKnown_;
  std::vector<int32_t> pairs_;
  std::vector<std::u32string> digraphs_;
  std::vector<size_t> indices_;
  std::unique_ptr<icu::Transliterator> transliterator_;
  bool made_ = false;
};

}  // namespace

std::span<const LetterWay> LetterWays() {
  return kWays;
}

size_t LetterWayOf(std::string_view id) {
  for (size_t i = 0; i < std::size(kWays); ++i)
    if (id == kWays[i].id) return i;
  return std::string_view::npos;
}

bool TransliterateByLetters(size_t way, std::u32string_view word, std::u32string& out) {
  // One set a thread: an import works on every core, and a transliterator serves one at a time.
  thread_local std::array<std::unique_ptr<LetterTable>, std::size(kWays)> tables;
  if (way >= tables.size() || word.empty()) return false;
  if (!tables[way]) tables[way] = std::make_unique<LetterTable>(kWays[way]);
  return tables[way]->Apply(word, out);
}

}  // namespace ravelo
