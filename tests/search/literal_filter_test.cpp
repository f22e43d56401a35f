#include "search/literal_filter.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "charset/fold.h"

namespace ravelo {
namespace {

// Every place a filter reports, as "position:ids".
std::vector<std::string> Places(const LiteralFilter& f, const std::string& data) {
  std::vector<std::string> out;
  std::vector<LiteralFilter::Match> matches;
  f.FindAll(data.data(), data.size(), matches);
  for (const auto& [pos, ids] : matches)
    out.push_back(std::to_string(pos) + ":" + std::to_string(ids));
  return out;
}

TEST(LiteralFilter, FindsEveryPlaceInEitherCaseOnlyForLetters) {
  LiteralFilter f;
  f.Add("NAME:", false, 0);
  f.Add("name", true, 1);
  f.Add("[x]", true, 2);
  // Places on both sides of the 32-byte strides and in the tail; "{X]" differs from "[x]" only in
  // the bit that tells a letter's case, and must not match.
  std::string data(100, '.');
  data.replace(0, 5, "NAME:");
  data.replace(30, 4, "nAmE");
  data.replace(40, 5, "name:");
  data.replace(60, 3, "[X]");
  data.replace(70, 3, "{X]");
  data.replace(96, 4, "NAME");
  EXPECT_EQ(Places(f, data), (std::vector<std::string>{"0:3", "30:2", "40:2", "60:4", "96:2"}));
}

TEST(LiteralFilter, ShortLiteralsAndBytesAboveAscii) {
  LiteralFilter f;
  f.Add(Folded("\x82t"), true, 1);  // "ét", folded to "et" as a search gives it
  f.Add("q", true, 2);
  f.Add("\x91", true, 3);  // æ: Æ folds to it
  std::string data(70, ' ');
  data[5] = 'Q';
  data[20] = '\x92';
  data[33] = '\x8a';  // è
  data[34] = 'T';
  data[50] = '\x90';  // É
  data[51] = 't';
  data[60] = '\x82';  // é with a byte that does not fold to t
  data[61] = '\xe7';
  data[69] = 'q';
  EXPECT_EQ(Places(f, data), (std::vector<std::string>{"5:4", "20:8", "33:2", "50:2", "69:4"}));
  EXPECT_TRUE(Places(LiteralFilter{}, data).empty());
}

constexpr LiteralFilter::Stride kStrides[] = {LiteralFilter::Stride::kWidest,
                                              LiteralFilter::Stride::kScalar};

// The filter, 32 bytes at a time and one byte at a time, against a plain comparison of the folded
// bytes, on random data of letters in every spelling that folds to them and on random literals,
// long and short, caseless or exact, at times more of them than the filter has buckets.
TEST(LiteralFilter, FindsWhatAPlainScanOfTheFoldedBytesFinds) {
  std::mt19937 rng(20261225);
  std::vector<std::string> spellings(256);
  for (int b = 0; b < 256; ++b) spellings[uint8_t(FoldByte(char(b)))] += char(b);
  const std::string folded = "abceinouy \x91.";  // the letters with accented forms, and others
  auto randomByte = [&] {
    const std::string& s = spellings[uint8_t(folded[rng() % folded.size()])];
    return rng() % 40 == 0 ? char(rng() % 256) : s[rng() % s.size()];
  };
  for (int round = 0; round < 300; ++round) {
    std::string data(size_t(1 + rng() % 400), ' ');
    for (char& c : data) c = randomByte();
    // Two bytes looked up, as over the records, or three, as over the keys.
    const size_t width = 2 + size_t(round % 2);
    LiteralFilter wide(LiteralFilter::Stride::kWidest, width),
        scalar(LiteralFilter::Stride::kScalar, width);
    struct Lit {
      std::string text;
      bool caseless;
      size_t at;  // where the filter looks it up
    };
    std::vector<Lit> lits;
    for (int id = 0, n = int(1 + rng() % 12); id < n; ++id) {
      std::string text(size_t(1 + rng() % 6), ' ');
      for (char& c : text) c = folded[rng() % folded.size()];
      const bool caseless = rng() % 4 != 0;
      if (rng() % 2) text = data.substr(rng() % data.size(), text.size());  // as the data spells it
      const auto lookUp =
          rng() % 2 ? LiteralFilter::LookUp::kRarest : LiteralFilter::LookUp::kStart;
      if (caseless) text = Folded(text);
      wide.Add(text, caseless, id, lookUp);
      scalar.Add(text, caseless, id, lookUp);
      const size_t at = lookUp == LiteralFilter::LookUp::kRarest
                            ? LiteralFilter::RarestPlace(text, caseless, width)
                            : 0;
      lits.push_back({text, caseless, at});
    }
    // The place of a literal is where its looked-up bytes lie.
    std::map<size_t, uint64_t> places;
    const std::string foldedData = Folded(data);
    for (size_t p = 0; p < data.size(); ++p) {
      for (size_t id = 0; id < lits.size(); ++id) {
        const std::string& hay = lits[id].caseless ? foldedData : data;
        if (hay.compare(p, lits[id].text.size(), lits[id].text) == 0 &&
            p + lits[id].text.size() <= data.size()) {
          places[p + lits[id].at] |= 1ull << id;
        }
      }
    }
    std::vector<std::string> want;
    for (const auto& [p, ids] : places)
      want.push_back(std::to_string(p) + ":" + std::to_string(ids));
    ASSERT_EQ(Places(wide, data), want) << "round " << round;
    ASSERT_EQ(Places(scalar, data), want) << "round " << round;

    // A stretch of the data, searched until an id is found: the places inside it, up to the
    // first that holds the id.
    const size_t from = rng() % (data.size() + 1);
    const size_t limit = from + rng() % (data.size() + 2 - from);
    const uint64_t stopAt = 1ull << (rng() % 13);
    std::vector<std::string> wantUntil;
    bool wantStop = false;
    for (const auto& [p, ids] : places) {
      if (p < from || p >= limit || wantStop) continue;
      wantUntil.push_back(std::to_string(p) + ":" + std::to_string(ids));
      wantStop = (ids & stopAt) != 0;
    }
    for (const LiteralFilter* f : {&wide, &scalar}) {
      std::vector<LiteralFilter::Match> matches;
      uint64_t found = 0;
      const bool stopped = f->FindUntil(data.data(), data.size(), from, limit, matches, found,
                                        [&](uint64_t ids) { return (ids & stopAt) != 0; });
      std::vector<std::string> got;
      uint64_t all = 0;
      for (const auto& [pos, ids] : matches) {
        got.push_back(std::to_string(pos) + ":" + std::to_string(ids));
        all |= ids;
      }
      ASSERT_EQ(got, wantUntil) << "round " << round << ", " << from << " to " << limit;
      EXPECT_EQ(stopped, wantStop) << "round " << round;
      EXPECT_EQ(found, all) << "round " << round;
    }
  }
}

// A literal at each place around two 32-byte strides, the bytes it is looked up by running over a
// stride's end, and at the very end of the data; also a lone exact literal, which is compared by
// its own bytes, by one, two or three of them.
TEST(LiteralFilter, FindsALiteralAtEveryPlaceAroundTheStride) {
  for (auto stride : kStrides) {
    LiteralFilter f(stride);
    f.Add("NAME:", false, 0);
    f.Add("quokka", true, 3);
    for (size_t width = 1; width <= LiteralFilter::kMaxWidth; ++width) {
      LiteralFilter lone(stride, width);
      lone.Add("quokka", false, 5, LiteralFilter::LookUp::kRarest);
      const size_t place = LiteralFilter::RarestPlace("quokka", false, width);
      for (size_t at = 0; at + 6 <= 100; ++at) {
        std::string data(100, 'q');
        data.replace(at, 6, "quokka");
        if (at >= 7) data.replace(at - 7, 6, "quokkA");  // differs in its last byte only
        EXPECT_EQ(Places(lone, data), std::vector<std::string>{std::to_string(at + place) + ":32"})
            << "at " << at << ", width " << width << ", stride " << int(stride);
      }
    }
    for (size_t at = 0; at + 6 <= 80; ++at) {
      std::string data(80, '-');
      data.replace(at, 6, "QuoKka");
      EXPECT_EQ(Places(f, data), std::vector<std::string>{std::to_string(at) + ":8"})
          << "at " << at << ", stride " << int(stride);
    }
  }
}

}  // namespace
}  // namespace ravelo
