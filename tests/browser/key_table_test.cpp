#include "browser/key_table.h"

#include <gtest/gtest.h>

#include "console/keys.h"

namespace ravelo {
namespace {

// Each key of less finds the very row of the key it stands for, after every kind of search.
TEST(KeyTable, LessKeysActAsTheKeyTheyStandFor) {
  struct Case {
    std::string alias;
    std::string key;
  };
  const Case cases[] = {
      {"/", key::kF2},   {"n", key::kEnter},    {"q", key::kEsc},
      {"g", key::kHome}, {"G", key::kEnd},      {"j", key::kDown},
      {"k", key::kUp},   {" ", key::kPageDown}, {"b", key::kPageUp},
  };
  for (SearchKind kind : {SearchKind::kNone, SearchKind::kSingle, SearchKind::kMulti}) {
    for (const Case& c : cases) {
      EXPECT_EQ(StandsFor(c.alias), c.key) << c.alias;
      EXPECT_EQ(FindKeyBinding(c.alias, kind), FindKeyBinding(c.key, kind))
          << "'" << c.alias << "' after search kind " << int(kind);
    }
    // Enter, and so n, goes on only with the search last made.
    EXPECT_EQ(FindKeyBinding("n", kind) == nullptr, kind == SearchKind::kNone);
  }
  EXPECT_NE(FindKeyBinding("n", SearchKind::kSingle), FindKeyBinding("n", SearchKind::kMulti));
}

TEST(KeyTable, NGoesBackOnlyAfterASearchAndMindsItsCase) {
  EXPECT_EQ(FindKeyBinding("N", SearchKind::kNone), nullptr);
  for (SearchKind kind : {SearchKind::kSingle, SearchKind::kMulti}) {
    const KeyBinding* back = FindKeyBinding("N", kind);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back, FindKeyBinding(key::kEnter, kind));
    EXPECT_EQ(back->then, AfterKey::kEndCheck);
  }
  EXPECT_NE(FindKeyBinding("N", SearchKind::kSingle), FindKeyBinding("N", SearchKind::kMulti));
}

TEST(KeyTable, LessKeysMindTheirCaseAndTheOldLettersStay) {
  // Other cases and neighbours of the aliases are no keys.
  for (const char* k : {"Q", "J", "K", "B", "?", "x"}) {
    EXPECT_EQ(StandsFor(k), k);
    EXPECT_EQ(FindKeyBinding(k, SearchKind::kSingle), nullptr) << k;
  }
  // The browser's own letters still work in either case.
  for (const auto& [letter, key] : {std::pair{"h", key::kF1},
                                    {"H", key::kF1},
                                    {"s", key::kF2},
                                    {"S", key::kF2},
                                    {"m", key::kF5},
                                    {"M", key::kF5}}) {
    ASSERT_NE(FindKeyBinding(key, SearchKind::kNone), nullptr);
    EXPECT_EQ(FindKeyBinding(letter, SearchKind::kNone), FindKeyBinding(key, SearchKind::kNone))
        << letter;
  }
  ASSERT_NE(FindKeyBinding(key::kCtrlL, SearchKind::kNone), nullptr);
  EXPECT_EQ(FindKeyBinding(key::kCtrlL, SearchKind::kNone)->then, AfterKey::kRedraw);
}

}  // namespace
}  // namespace ravelo
