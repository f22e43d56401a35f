#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/block_scan.h"

namespace ravelo {
namespace {

using Terms = std::vector<std::string>;

// The test of a search with the first orCount and andCount terms in use, as typed.
EntryMatcher MakeMatcher(const Terms& ors, int orCount, const Terms& ands, int andCount, int mode) {
  TermSet o, a;
  for (int k = 0; k < orCount; ++k) o.Add(Query(ors[size_t(k)]));
  for (int k = 0; k < andCount; ++k) a.Add(Query(ands[size_t(k)]));
  SearchState s(o, a);
  s.mode = SearchMode(mode);
  return EntryMatcher(s);
}

// The four combinations and the hit that places the view, on one entry's folded text.
TEST(EntryMatcher, CombinationsAndHitPosition) {
  //                         1         2         3         4
  //                1234567890123456789012345678901234567890123
  const char* text = "name: ada lovelace duties: engines research ";
  struct Case {
    int mode;
    std::initializer_list<const char*> ors, ands;
    bool passes;
    int hit;
  } cases[] = {
      // 1: any OR term; the first OR term in term order that occurs gives the place.
      {1, {"zzz", "engines", "ada"}, {"ada"}, true, 28},
      {1, {"zzz"}, {"ada"}, false, 0},
      {1, {}, {}, false, 0},  // no OR terms: nothing passes
      // 2: every AND term; the last AND term in term order that occurs gives the place.
      {2, {"zzz"}, {"research", "ada"}, true, 7},
      {2, {}, {"ada", "zzz"}, false, 0},
      {2, {}, {}, true, 0},                // no AND terms: every entry passes
      {2, {}, {"ada", "ada"}, true, 7},    // a term twice counts twice
      {2, {}, {"gin", "es r"}, true, 33},  // inside longer words, across a blank
      // 3: both.
      {3, {"lovelace"}, {"duties"}, true, 20},
      {3, {"zzz"}, {"duties"}, false, 0},
      {3, {"lovelace"}, {"zzz"}, false, 0},
      {3, {"lovelace"}, {}, true, 11},  // no AND terms: as mode 1
      // 4: either; with an OR hit and no AND term found, the OR hit gives the place.
      {4, {"zzz"}, {"ada", "duties"}, true, 20},
      {4, {"engines"}, {"zzz"}, true, 28},
      {4, {"engines"}, {"zzz", "ada"}, true, 7},
      {4, {"zzz"}, {"zzz"}, false, 0},
      // 0, before any choice: no OR tests, the AND row of mode 4 decides.
      {0, {"ada"}, {}, true, 0},
      {0, {"ada"}, {"zzz"}, false, 0},
  };
  for (const auto& c : cases) {
    const Terms ors(c.ors.begin(), c.ors.end()), ands(c.ands.begin(), c.ands.end());
    const EntryMatcher test = MakeMatcher(ors, int(c.ors.size()), ands, int(c.ands.size()), c.mode);
    int hit = -1;
    const bool passes = test.Passes(text, hit);
    SCOPED_TRACE(::testing::Message()
                 << "mode " << c.mode << ", first OR " << (c.ors.size() ? *c.ors.begin() : "-"));
    EXPECT_EQ(passes, c.passes);
    if (c.passes) {
      EXPECT_EQ(hit, c.hit);
    }
  }
}

// A typed character without a Latin form matches nothing, not even the same byte in an entry;
// a typed "?" is a question mark.
TEST(EntryMatcher, ATermWithAnUnmatchableCharacterNeverOccurs) {
  const char* text = "name: who? and who\x7f ";
  const Terms unmatchable = Terms({"who\x7f"}), question = Terms({"who?"});
  int hit = 0;
  EXPECT_FALSE(MakeMatcher(unmatchable, 1, {}, 0, 1).Passes(text, hit));
  EXPECT_FALSE(MakeMatcher({}, 0, unmatchable, 1, 2).Passes(text, hit));
  EXPECT_TRUE(MakeMatcher(question, 1, {}, 0, 1).Passes(text, hit));
  EXPECT_EQ(hit, 7);
}

TEST(EntryMatcher, TermsAreComparedFoldedAndOnlyThoseInUseCount) {
  const Terms ors = Terms({"ADA", "nobody"});
  const EntryMatcher upper = MakeMatcher(ors, 1, {}, 0, 1);
  int hit = 0;
  EXPECT_TRUE(upper.Passes("x ada ", hit));
  EXPECT_EQ(hit, 3);
  const Terms accented =
      Terms({"\x9a"
             "BER"});  // \x9a, Ü, folds to u
  EXPECT_TRUE(MakeMatcher(accented, 1, {}, 0, 1).Passes("x uber ", hit));
  EXPECT_EQ(hit, 3);
  const Terms ands = Terms({"ada", "nobody"});
  EXPECT_TRUE(MakeMatcher({}, 0, ands, 1, 2).Passes("x ada ", hit));
}

}  // namespace
}  // namespace ravelo
