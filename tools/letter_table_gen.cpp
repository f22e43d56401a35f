// Writes the tables of the transliterations made letter by letter (src/charset/
// transliterators_by_letter.h): for each, ICU's form of each of its letters alone, and of each
// pair of them (kPairs: the pair's form where it is not its letters' forms one after the other;
// kAfterLetter: what the second letter adds after the first, the first a word's first letter,
// and after a first letter further in, learnt behind the neutral letter). Run at build time
// against the ICU the program links with, so that no import asks ICU for them.
#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <unicode/uvernum.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "charset/transliterators_by_letter_ways.h"

namespace {

using ravelo::LetterModel;
using ravelo::LetterRange;
using ravelo::LetterWay;

constexpr uint16_t kApart = 0xFFFE, kFailed = 0xFFFF;

std::unique_ptr<icu::Transliterator> Make(const LetterWay& way) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError;
  const icu::UnicodeString id = icu::UnicodeString::fromUTF8(way.id);
  std::unique_ptr<icu::Transliterator> t(
      way.rules ? icu::Transliterator::createFromRules("ravelo-letters", id, UTRANS_FORWARD,
                                                       parseError, status)
                : icu::Transliterator::createInstance(id, UTRANS_FORWARD, status));
  if (U_FAILURE(status) || !t) {
    std::fprintf(stderr, "letter_table_gen: ICU cannot make %s\n", way.id);
    std::exit(1);
  }
  return t;
}

std::u32string Icu(icu::Transliterator& t, const std::u32string& s) {
  icu::UnicodeString u =
      icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(s.data()), int32_t(s.size()));
  t.transliterate(u);
  std::u32string out;
  for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) out += char32_t(u.char32At(i));
  return out;
}

// Every distinct form once.
struct Forms {
  std::map<std::u32string, uint16_t> index;
  std::vector<std::u32string> list;
  uint16_t Of(const std::u32string& f) {
    auto it = index.find(f);
    if (it != index.end()) return it->second;
    if (list.size() >= kApart) {
      std::fprintf(stderr, "letter_table_gen: too many forms\n");
      std::exit(1);
    }
    list.push_back(f);
    return index.emplace(f, uint16_t(list.size() - 1)).first->second;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: letter_table_gen OUTPUT\n");
    return 2;
  }
  Forms forms;
  std::vector<uint16_t> entries;
  std::vector<size_t> wayAt;
  for (const LetterWay& way : ravelo::letter_ways::kLetterWays) {
    const std::unique_ptr<icu::Transliterator> t = Make(way);
    std::vector<char32_t> letters;
    for (const LetterRange& r : way.letters)
      for (char32_t c = r.lo; c <= r.hi; ++c) letters.push_back(c);
    wayAt.push_back(entries.size());
    std::vector<std::u32string> single;
    for (char32_t c : letters) {
      single.push_back(Icu(*t, {c}));
      entries.push_back(forms.Of(single.back()));
    }
    if (way.model == LetterModel::kPairs) {
      for (size_t x = 0; x < letters.size(); ++x)
        for (size_t y = 0; y < letters.size(); ++y) {
          const std::u32string both = Icu(*t, {letters[x], letters[y]});
          entries.push_back(both == single[x] + single[y] ? kApart : forms.Of(both));
        }
      continue;
    }
    // After a first letter, then after one further in.
    for (int further = 0; further < 2; ++further) {
      for (size_t x = 0; x < letters.size(); ++x) {
        const std::u32string lead =
            further ? std::u32string{way.neutral, letters[x]} : std::u32string{letters[x]};
        const std::u32string before = further ? Icu(*t, lead) : single[x];
        for (size_t y = 0; y < letters.size(); ++y) {
          const std::u32string both = Icu(*t, lead + letters[y]);
          entries.push_back(both.starts_with(before) ? forms.Of(both.substr(before.size()))
                                                     : kFailed);
        }
      }
    }
  }

  FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(out, "// Made by tools/letter_table_gen.cpp from ICU %s; do not edit.\n",
               U_ICU_VERSION);
  std::fprintf(out, "constexpr size_t kLetterTableWays = %zu;\n", wayAt.size());
  std::fprintf(out, "constexpr uint32_t kLetterWayAt[] = {");
  for (size_t at : wayAt) std::fprintf(out, "%zu,", at);
  std::fprintf(out, "};\nconstexpr char32_t kLetterPool[] = {");
  size_t poolSize = 0;
  for (const std::u32string& f : forms.list)
    for (char32_t c : f) {
      std::fprintf(out, "%u,", unsigned(c));
      ++poolSize;
    }
  if (poolSize == 0) std::fprintf(out, "0");
  std::fprintf(out, "};\nconstexpr uint32_t kLetterFormAt[] = {0,");
  size_t at = 0;
  for (const std::u32string& f : forms.list) std::fprintf(out, "%zu,", at += f.size());
  std::fprintf(out, "};\nconstexpr uint16_t kLetterEntries[] = {");
  for (size_t i = 0; i < entries.size(); ++i)
    std::fprintf(out, "%u,%s", unsigned(entries[i]), i % 32 == 31 ? "\n" : "");
  std::fprintf(out, "};\n");
  return std::fclose(out) == 0 ? 0 : 1;
}
