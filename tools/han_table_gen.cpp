// Writes the table of Han readings: for every ideograph of the two blocks that names are written
// in, how ICU's transliterators read it alone, so that a word of ideographs is romanized a
// character at a time without making Han-Latin (a sixth of a second) or passing its rules over
// each word. Run at build time against the ICU the program links with.
//
// Han-Latin reads each ideograph alone and puts a space between syllables, save the rules whose
// source holds two ideographs (重庆: 重 reads chong before 庆): those pairs, and the ideographs of
// any longer such rule, are written out too, and a word that holds one is left to ICU. Names read
// the first ideograph of a word as a surname; the reading after another ideograph is taken from
// the pair 一 X, less the reading of 一 and the space.
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char32_t kBlocks[][2] = {{0x3400, 0x4DBF}, {0x4E00, 0x9FFF}};

bool IsIdeograph(char32_t c) {
  for (const auto& b : kBlocks)
    if (c >= b[0] && c <= b[1]) return true;
  return false;
}

std::u32string FromIcu(const icu::UnicodeString& s) {
  std::u32string out;
  for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1)) out += char32_t(s.char32At(i));
  return out;
}

icu::UnicodeString ToIcu(const std::u32string& s) {
  return icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(s.data()),
                                       int32_t(s.size()));
}

std::unique_ptr<icu::Transliterator> Make(const char* id) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(
      icu::UnicodeString::fromUTF8(id), UTRANS_FORWARD, status));
  if (U_FAILURE(status) || !t) {
    std::fprintf(stderr, "han_table_gen: ICU has no %s\n", id);
    std::exit(1);
  }
  return t;
}

std::u32string Read(icu::Transliterator& t, const std::u32string& s) {
  icu::UnicodeString u = ToIcu(s);
  t.transliterate(u);
  return FromIcu(u);
}

// Of every rule whose source holds two ideographs in a row, the pair; of one that holds more or
// holds them apart, each of its ideographs. A set of ideographs alone ([阿锕] > ā) reads each
// alone.
void ReadByNeighbours(const icu::UnicodeString& rules,
                      std::set<std::pair<char32_t, char32_t>>& pairs, std::set<char32_t>& alone) {
  const std::u32string all = FromIcu(rules);
  for (size_t start = 0; start < all.size();) {
    size_t end = all.find_first_of(U";\n", start);
    if (end == std::u32string::npos) end = all.size();
    std::u32string source = all.substr(start, end - start);
    start = end + 1;
    const size_t arrow = source.find_first_of(U">→");
    if (arrow == std::u32string::npos) continue;
    source.resize(arrow);
    while (!source.empty() && source.back() == U' ') source.pop_back();
    while (!source.empty() && source.front() == U' ') source.erase(0, 1);
    if (source.size() >= 2 && source.front() == U'[' && source.find(U']') == source.size() - 1)
      continue;
    std::vector<char32_t> ideographs;
    for (char32_t c : source)
      if (IsIdeograph(c)) ideographs.push_back(c);
    if (ideographs.size() < 2) continue;
    if (ideographs.size() == 2 && source.find(U'[') == std::u32string::npos) {
      pairs.insert({ideographs[0], ideographs[1]});
    } else {
      alone.insert(ideographs.begin(), ideographs.end());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: han_table_gen OUTPUT\n");
    return 2;
  }
  std::set<std::pair<char32_t, char32_t>> pairs;
  std::set<char32_t> alone;
  for (const char* id : {"Han-Latin", "Han-Latin/Names"}) {
    icu::UnicodeString rules;
    Make(id)->toRules(rules, false);
    ReadByNeighbours(rules, pairs, alone);
  }
  // The ways the romanizers read ideographs, in the order of HanWay; names twice, first alone.
  std::unique_ptr<icu::Transliterator> ascii = Make("Any-Latin; Latin-ASCII"),
                                       toned = Make("Any-Latin"),
                                       names = Make("Han-Latin/Names; Any-Latin");
  constexpr char32_t kOne = 0x4E00;
  const std::u32string namesPrefix = Read(*names, {kOne}) + U' ';
  std::map<std::u32string, uint32_t> pool;
  std::vector<std::u32string> strings;
  auto index = [&](char32_t c, const std::u32string& reading) -> uint32_t {
    if (reading == std::u32string(1, c)) return 0xFFFE;  // no reading: the ideograph itself
    auto [it, made] = pool.emplace(reading, uint32_t(strings.size()));
    if (made) strings.push_back(reading);
    return it->second;
  };
  std::string rows;
  for (const auto& b : kBlocks) {
    for (char32_t c = b[0]; c <= b[1]; ++c) {
      uint32_t r[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};  // 0xFFFF: left to ICU
      if (!alone.contains(c)) {
        r[0] = index(c, Read(*ascii, {c}));
        r[1] = index(c, Read(*toned, {c}));
        r[2] = index(c, Read(*names, {c}));
        const std::u32string after = Read(*names, {kOne, c});
        if (after.starts_with(namesPrefix)) r[3] = index(c, after.substr(namesPrefix.size()));
      }
      char row[64];
      std::snprintf(row, sizeof row, "{%u,%u,%u,%u},\n", r[0], r[1], r[2], r[3]);
      rows += row;
    }
  }
  if (strings.size() >= 0xFFFE) {
    std::fprintf(stderr, "han_table_gen: too many readings\n");
    return 1;
  }
  FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(out, "// Made by tools/han_table_gen.cpp from ICU %s; do not edit.\n",
               U_ICU_VERSION);
  std::fprintf(out, "constexpr char32_t kHanBlocks[][2] = {{0x3400, 0x4DBF}, {0x4E00, 0x9FFF}};\n");
  std::fprintf(out, "constexpr char32_t kHanPool[] = {");
  std::string at = "constexpr uint32_t kHanPoolAt[] = {0,";
  size_t size = 0;
  for (const std::u32string& s : strings) {
    for (char32_t c : s) std::fprintf(out, "%u,", unsigned(c));
    size += s.size();
    at += std::to_string(size) + ",";
  }
  std::fprintf(out, "0};\n%s};\n", at.c_str());
  std::fprintf(out, "constexpr uint16_t kHanReadings[][4] = {\n%s};\n", rows.c_str());
  std::fprintf(out, "constexpr char32_t kHanPairs[][2] = {");
  for (const auto& [l, r] : pairs) std::fprintf(out, "{%u,%u},", unsigned(l), unsigned(r));
  std::fprintf(out, "{0,0}};\n");
  return std::fclose(out) == 0 ? 0 : 1;
}
