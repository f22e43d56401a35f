// Writes the table of the search fold: for every character, the characters it folds to, such that
// two texts fold alike exactly where ICU's root collation at primary strength calls them equal,
// character by character. Run at build time against the ICU the program links with, so that the
// table and the collator never disagree.
//
// Each primary weight gets one character to stand for it (preferably a small letter, then one
// that is its own compatibility form, then the lowest code point); a character folds to the
// stand-ins of its primary weights in order, and to nothing when it has none (combining marks,
// joiners, controls).
#include <unicode/coleitr.h>
#include <unicode/normalizer2.h>
#include <unicode/tblcoll.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Primaries = std::vector<uint32_t>;

void AppendUtf8(std::string& out, UChar32 c) {
  std::string s;
  icu::UnicodeString(c).toUTF8String(s);
  out += s;
}

bool Skipped(UChar32 c) {
  if (c >= 0xD800 && c <= 0xDFFF) return true;
  const int8_t type = u_charType(c);
  return type == U_UNASSIGNED || type == U_PRIVATE_USE_CHAR || type == U_SURROGATE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fold_table_gen OUTPUT\n");
    return 2;
  }
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RuleBasedCollator> coll(static_cast<icu::RuleBasedCollator*>(
      icu::Collator::createInstance(icu::Locale::getRoot(), status)));
  const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
  if (U_FAILURE(status)) {
    std::fprintf(stderr, "fold_table_gen: ICU: %s\n", u_errorName(status));
    return 1;
  }
  std::unique_ptr<icu::CollationElementIterator> it(
      coll->createCollationElementIterator(icu::UnicodeString()));

  std::vector<Primaries> primaries(0x110000);
  std::map<uint32_t, UChar32> standIn;  // a primary weight's character
  std::map<uint32_t, int> standInRank;
  for (UChar32 c = 0; c < 0x110000; ++c) {
    if (Skipped(c)) continue;
    it->setText(icu::UnicodeString(c), status);
    Primaries& p = primaries[size_t(c)];
    for (int32_t ce = it->next(status); ce != icu::CollationElementIterator::NULLORDER;
         ce = it->next(status)) {
      const uint32_t high = uint32_t(icu::CollationElementIterator::primaryOrder(ce));
      // The second half of a 64-bit element carries the low half of its primary weight.
      if ((ce & 0xC0) == 0xC0 && !p.empty()) {
        p.back() |= high;
      } else if (high != 0) {
        p.push_back(high << 16);
      }
    }
    if (U_FAILURE(status)) {
      std::fprintf(stderr, "fold_table_gen: U+%04X: %s\n", unsigned(c), u_errorName(status));
      return 1;
    }
    if (p.size() != 1) continue;
    icu::UnicodeString compat;
    nfkd->normalize(icu::UnicodeString(c), compat, status);
    // A small letter first (й rather than Й, though й is not its own compatibility form), then
    // a character that is its own compatibility form (a rather than ª).
    const int rank = (u_foldCase(c, U_FOLD_CASE_DEFAULT) == c ? 2 : 0) +
                     (compat == icu::UnicodeString(c) ? 1 : 0);
    auto found = standIn.find(p[0]);
    if (found == standIn.end() || rank > standInRank[p[0]]) {
      standIn[p[0]] = c;
      standInRank[p[0]] = rank;
    }
  }

  // The fold of each character that does not fold to itself.
  std::map<UChar32, std::string> folds;
  for (UChar32 c = 0; c < 0x110000; ++c) {
    if (Skipped(c)) continue;
    // A Hangul syllable stays whole, so that a syllable never matches the start of a longer one.
    if (c >= 0xAC00 && c <= 0xD7A3) continue;
    std::string out;
    bool whole = true;
    for (uint32_t w : primaries[size_t(c)]) {
      auto s = standIn.find(w);
      if (s == standIn.end()) {
        whole = false;
        break;
      }
      AppendUtf8(out, s->second);
    }
    if (!whole) continue;  // a weight no single character has: the character stands for itself
    std::string self;
    AppendUtf8(self, c);
    if (out != self) folds[c] = out;
  }
  // Dotless i counts as i: a Turkish name is typed with either.
  folds.insert_or_assign(0x0131, std::string(1, 'i'));

  std::FILE* f = std::fopen(argv[1], "w");
  if (!f) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(f, "// Made by tools/fold_table_gen.cpp from ICU %s; do not edit.\n", U_ICU_VERSION);
  std::string pool;
  std::map<int, std::vector<uint32_t>> pages;
  for (const auto& [c, s] : folds) {
    std::vector<uint32_t>& page = pages[c >> 8];
    if (page.empty()) page.assign(256, 0xFFFFFFFFu);
    size_t at = pool.find(s);
    if (s.empty()) at = 0;
    if (at == std::string::npos) {
      at = pool.size();
      pool += s;
    }
    page[size_t(c & 0xFF)] = uint32_t(at << 8 | s.size());
  }
  std::fprintf(f, "constexpr uint16_t kFoldPageOf[0x1100] = {");
  int index = 1;
  for (int p = 0; p < 0x1100; ++p) {
    std::fprintf(f, "%s%d,", p % 32 ? "" : "\n", pages.count(p) ? index++ : 0);
  }
  std::fprintf(f, "};\nconstexpr uint32_t kFoldPages[][256] = {\n");
  for (const auto& [p, page] : pages) {
    std::fprintf(f, "{");
    for (size_t i = 0; i < 256; ++i) std::fprintf(f, "%s0x%X,", i % 16 ? "" : "\n", page[i]);
    std::fprintf(f, "},\n");
  }
  std::fprintf(f, "};\nconstexpr unsigned char kFoldPool[] = {");
  for (size_t i = 0; i < pool.size(); ++i)
    std::fprintf(f, "%s%u,", i % 24 ? "" : "\n", unsigned(uint8_t(pool[i])));
  std::fprintf(f, "0};\n");
  return std::fclose(f) == 0 ? 0 : 1;
}
