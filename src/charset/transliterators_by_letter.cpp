#include "charset/transliterators_by_letter.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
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
// Arabic's letters and Persian's پ چ ژ ک گ ی; alef with madda and the letters with a hamza
// above or below are left out (BGN takes them apart, and their parts look at their neighbours).
constexpr LetterRange kArabic[] = {{0x621, 0x63F}, {0x641, 0x64A}, {0x67E, 0x67E}, {0x686, 0x686},
                                   {0x698, 0x698}, {0x6A9, 0x6A9}, {0x6AF, 0x6AF}, {0x6CC, 0x6CC}};
constexpr LetterRange kArabicBgn[] = {{0x621, 0x621}, {0x627, 0x63F}, {0x641, 0x64A},
                                      {0x67E, 0x67E}, {0x686, 0x686}, {0x698, 0x698},
                                      {0x6A9, 0x6A9}, {0x6AF, 0x6AF}, {0x6CC, 0x6CC}};
// Greek's letters with and without tonos and dialytika, capitals and small; the national
// romanizations leave out the letters whose form hangs on two letters before them (υ after a
// vowel that follows another, for both; ω, ο and η in a row for BGN).
constexpr LetterRange kGreek[] = {
    {0x386, 0x386}, {0x388, 0x38A}, {0x38C, 0x38C}, {0x38E, 0x3A1}, {0x3A3, 0x3CE}};
constexpr LetterRange kGreekUngegn[] = {
    {0x386, 0x386}, {0x388, 0x38A}, {0x38C, 0x38C}, {0x38F, 0x3A1}, {0x3A3, 0x3A4}, {0x3A6, 0x3AA},
    {0x3AC, 0x3AF}, {0x3B1, 0x3C4}, {0x3C6, 0x3CA}, {0x3CC, 0x3CC}, {0x3CE, 0x3CE}};
constexpr LetterRange kGreekBgn[] = {
    {0x386, 0x386}, {0x388, 0x38A}, {0x38C, 0x38C}, {0x390, 0x3A1}, {0x3A3, 0x3A4}, {0x3A6, 0x3A8},
    {0x3AA, 0x3AA}, {0x3AC, 0x3AF}, {0x3B1, 0x3C4}, {0x3C6, 0x3C8}, {0x3CA, 0x3CA}, {0x3CC, 0x3CC}};
constexpr LetterRange kCyrillic[] = {{0x400, 0x45F}};
constexpr LetterRange kHiragana[] = {{0x3041, 0x3096}};
constexpr LetterRange kKatakana[] = {{0x30A1, 0x30FA}};

constexpr LetterWay kWays[] = {
    {"Any-Lower; Georgian-Latin/BGN; Any-Latin", kGeorgian, LetterModel::kPairs},
    {"Hebrew-Latin/BGN; Any-Latin", kHebrew, LetterModel::kPairs},
    {"Any-Lower; Ukrainian-Latin/BGN; Any-Latin", kUkrainian, LetterModel::kPairs},
    {"Any-Lower; Bulgarian-Latin/BGN; Any-Latin", kBulgarian, LetterModel::kPairs},
    {"Arabic-Latin/BGN; Any-Latin", kArabicBgn, LetterModel::kAfterLetter, U'ب'},
    {"Persian-Latin/BGN; Any-Latin", kArabicBgn, LetterModel::kAfterLetter, U'ب'},
    {":: Any-Latin; :: NFC; [ś ṣ] > sh; [Ś Ṣ] > Sh; c > ch; C > Ch;", kDevanagari,
     LetterModel::kPairs, 0, true},
    {"Any-Lower; Greek-Latin/BGN; Any-Latin", kGreekBgn, LetterModel::kAfterLetter, U'τ'},
    {"Any-Lower; Greek-Latin/UNGEGN; Any-Latin", kGreekUngegn, LetterModel::kAfterLetter, U'τ'},
    {"Any-Latin", kGreek, LetterModel::kAfterLetter, U'τ'},
    {"Any-Latin", kArmenian, LetterModel::kPairs},
    {"Any-Latin", kDevanagari, LetterModel::kPairs},
    {"Any-Latin", kArabic, LetterModel::kPairs},
    {"Any-Latin", kHiragana, LetterModel::kAfterLetter, U'か'},
    {"Any-Latin", kKatakana, LetterModel::kAfterLetter, U'カ'},
    // The Latin key of a word with capitals.
    {"Any-Lower; Any-Latin", kCyrillic, LetterModel::kPairs},
    {"Any-Lower; Any-Latin", kGreek, LetterModel::kAfterLetter, U'τ'},
    {"Any-Lower; Any-Latin", kArmenian, LetterModel::kPairs},
    {"Any-Lower; Any-Latin", kGeorgian, LetterModel::kPairs},
};

// One way's forms, asked of ICU as letters and pairs are met: at most a few thousand short
// strings, whatever the text.
class LetterTable {
 public:
  explicit LetterTable(const LetterWay& way) : way_(way) {
    lo_ = way.letters.front().lo;
    for (const LetterRange& r : way.letters) {
      lo_ = std::min(lo_, r.lo);
      hi_ = std::max(hi_, r.hi);
    }
    index_.assign(hi_ - lo_ + 1, kNone);
    for (const LetterRange& r : way.letters)
      for (char32_t c = r.lo; c <= r.hi; ++c) index_[c - lo_] = uint16_t(count_++);
    singles_.resize(count_);
    if (way.model == LetterModel::kAfterLetter) led_.resize(count_);
    pairs_.resize(count_ * count_ * (way.model == LetterModel::kAfterLetter ? 2 : 1));
  }

  bool Apply(std::u32string_view word, std::u32string& out) {
    // Every letter first, so that out is left as it was for a word the table cannot take.
    indices_.clear();
    for (char32_t c : word) {
      if (c < lo_ || c > hi_ || index_[c - lo_] == kNone) return false;
      indices_.push_back(index_[c - lo_]);
    }
    const size_t at = out.size();
    const bool ok =
        way_.model == LetterModel::kPairs ? ByPairs(word, out) : AfterLetters(word, out);
    if (!ok) out.resize(at);
    return ok;
  }

 private:
  static constexpr uint16_t kNone = 0xFFFF;

  // A form asked of ICU, its text in the pool: none yet, known, or failed where ICU could not
  // give it or the table cannot use it. Small, so that the table of pairs stays in the caches.
  struct Form {
    enum : uint8_t { kUnknown, kKnown, kFailed };
    uint32_t at = 0;
    uint16_t size = 0;
    uint8_t state = kUnknown;
    bool apart = false;  // kPairs: the pair is its letters' forms one after the other
  };

  std::u32string_view Text(const Form& f) const {
    return std::u32string_view(pool_).substr(f.at, f.size);
  }

  bool ByPairs(std::u32string_view word, std::u32string& out) {
    for (size_t k = 0; k < word.size();) {
      if (k + 1 < word.size()) {
        const Form* p = Pair(word, k);
        if (!p) return false;
        if (!p->apart) {
          out += Text(*p);
          k += 2;
          continue;
        }
      }
      const Form* s = Single(word[k], indices_[k]);
      if (!s) return false;
      out += Text(*s);
      ++k;
    }
    return true;
  }

  bool AfterLetters(std::u32string_view word, std::u32string& out) {
    const size_t at = out.size();
    const Form* first = Single(word[0], indices_[0]);
    if (!first) return false;
    out += Text(*first);
    for (size_t k = 1; k < word.size(); ++k) {
      // Rules that look back see the form made so far: where it ends in no letter, the next
      // letter stands as at a word's start, which the forms after a letter do not say.
      if (k >= 2 && (out.size() == at || !LetterLike(out.back()))) return false;
      const Form* f = After(word, k, k == 1);
      if (!f) return false;
      out += Text(*f);
    }
    return true;
  }

  static bool LetterLike(char32_t c) {
    return c <= 0x10FFFF &&
           (U_GET_GC_MASK(UChar32(c)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
  }

  // Keeps ICU's form of s as f, from its skip-th character on.
  void Learn(Form& f, std::u32string_view s, size_t skip = 0) {
    f.state = Form::kFailed;
    if (!Icu(s, scratch_) || scratch_.size() < skip || scratch_.size() - skip > 0xFFFF) return;
    f.at = uint32_t(pool_.size());
    f.size = uint16_t(scratch_.size() - skip);
    pool_.append(scratch_, skip);
    f.state = Form::kKnown;
  }

  const Form* Single(char32_t c, size_t i) {
    Form& f = singles_[i];
    if (f.state == Form::kUnknown) Learn(f, std::u32string_view(&c, 1));
    return f.state == Form::kKnown ? &f : nullptr;
  }

  // The pair at k of the word, as one form or apart.
  const Form* Pair(std::u32string_view word, size_t k) {
    Form& p = pairs_[indices_[k] * count_ + indices_[k + 1]];
    if (p.state == Form::kUnknown) {
      const Form* a = Single(word[k], indices_[k]);
      const Form* b = Single(word[k + 1], indices_[k + 1]);
      p.state = Form::kFailed;
      if (!a || !b || !Icu(word.substr(k, 2), scratch_)) return nullptr;
      if (scratch_.size() == a->size + b->size && scratch_.starts_with(Text(*a)) &&
          scratch_.ends_with(Text(*b))) {
        p.apart = true;
        p.state = Form::kKnown;
      } else {
        Learn(p, word.substr(k, 2));
      }
    }
    return p.state == Form::kKnown ? &p : nullptr;
  }

  // What the letter at k adds after the one before it, that one the word's first (atStart) or
  // one further in (learnt behind the neutral letter).
  const Form* After(std::u32string_view word, size_t k, bool atStart) {
    Form& f = pairs_[(atStart ? 0 : count_ * count_) + indices_[k - 1] * count_ + indices_[k]];
    if (f.state == Form::kUnknown) {
      f.state = Form::kFailed;
      const Form* before =
          atStart ? Single(word[k - 1], indices_[k - 1]) : Led(word[k - 1], indices_[k - 1]);
      if (!before) return nullptr;
      const std::u32string beforeText(Text(*before));
      std::u32string lead = atStart ? U"" : std::u32string(1, way_.neutral);
      lead += word.substr(k - 1, 2);
      if (!Icu(lead, scratch_) || !scratch_.starts_with(beforeText)) return nullptr;
      Learn(f, lead, beforeText.size());
    }
    return f.state == Form::kKnown ? &f : nullptr;
  }

  // The form of the neutral letter and c after it.
  const Form* Led(char32_t c, size_t i) {
    Form& f = led_[i];
    if (f.state == Form::kUnknown) Learn(f, std::u32string{way_.neutral, c});
    return f.state == Form::kKnown ? &f : nullptr;
  }

  bool Icu(std::u32string_view s, std::u32string& out) {
    if (!made_) {
      made_ = true;
      UErrorCode status = U_ZERO_ERROR;
      const icu::UnicodeString id = icu::UnicodeString::fromUTF8(way_.id);
      transliterator_ = way_.rules ? MakeTransliterator("ravelo-letters", &id, status)
                                   : MakeTransliterator(id, nullptr, status);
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
  char32_t lo_ = 0, hi_ = 0;
  std::vector<uint16_t> index_;  // of each character from lo_ to hi_, its letter's number
  size_t count_ = 0;
  std::vector<Form> singles_, led_;
  // kPairs: each pair; kAfterLetter: each letter after a first letter, then after one further in.
  std::vector<Form> pairs_;
  std::u32string pool_, scratch_;
  std::vector<uint16_t> indices_;
  std::unique_ptr<icu::Transliterator> transliterator_;
  bool made_ = false;
};

}  // namespace

std::span<const LetterWay> LetterWays() {
  return kWays;
}

std::span<const size_t> LetterWaysOf(std::string_view id) {
  static const auto byId = [] {
    std::vector<std::pair<std::string_view, std::vector<size_t>>> out;
    for (size_t i = 0; i < std::size(kWays); ++i) {
      auto it = std::find_if(out.begin(), out.end(),
                             [&](const auto& e) { return e.first == kWays[i].id; });
      if (it == out.end()) it = out.insert(out.end(), {kWays[i].id, {}});
      it->second.push_back(i);
    }
    return out;
  }();
  for (const auto& [name, ways] : byId)
    if (name == id) return ways;
  return {};
}

bool TransliterateByLetters(size_t way, std::u32string_view word, std::u32string& out) {
  // One set a thread: an import works on every core, and a transliterator serves one at a time.
  thread_local std::array<std::unique_ptr<LetterTable>, std::size(kWays)> tables;
  if (way >= tables.size() || word.empty()) return false;
  if (!tables[way]) tables[way] = std::make_unique<LetterTable>(kWays[way]);
  return tables[way]->Apply(word, out);
}

}  // namespace ravelo
