/*
 * Checks the history of typed lines at three levels: the store alone, a walk through it, and the
 * arrow keys at a console prompt. A walk starts at the line being typed, takes that line along on
 * its first step back, and hands it out again after the newest text. The prompt tests queue their
 * keys before the read that consumes them, so each script has to end with Enter.
 */
#include "console/line_history.h"

#include <gtest/gtest.h>

#include "console/keys.h"
#include "support/screen_helpers.h"

namespace ravelo {
namespace {

std::vector<std::string> Texts(const LineHistory& h) {
  std::vector<std::string> out;
  for (size_t i = 0; i < h.Size(); ++i) out.push_back(h.At(i));
  return out;
}

TEST(LineHistoryTest, KeepsTextsNewestFirstWithoutEmptiesOrRepeats) {
  LineHistory h;
  // Only a repeat of the newest text is dropped: the second beta goes, but the last alpha stays
  // because beta stands between it and the first.
  for (const char* t : {"alpha", "", "beta", "beta", "alpha"}) h.Add(t);
  EXPECT_EQ(Texts(h), (std::vector<std::string>{"alpha", "beta", "alpha"}));
  // Adds t0 to t(kMaxTexts + 4), five more than fit, which pushes out t0 to t4 as well as the
  // three texts from before.
  for (size_t i = 0; i < LineHistory::kMaxTexts + 5; ++i) h.Add("t" + std::to_string(i));
  ASSERT_EQ(h.Size(), LineHistory::kMaxTexts);
  EXPECT_EQ(h.At(0), "t" + std::to_string(LineHistory::kMaxTexts + 4));
  EXPECT_EQ(h.At(LineHistory::kMaxTexts - 1), "t5");  // the oldest went first
}

TEST(LineHistoryTest, WalkGoesBackAndComesForwardToTheLineAsTyped) {
  LineHistory h;
  h.Add("old");
  h.Add("new");
  HistoryWalk walk(h);
  std::string got;
  EXPECT_FALSE(walk.Newer(got));  // nothing newer than the line being typed
  // This first step back stores "draft", which the last successful Newer below returns.
  ASSERT_TRUE(walk.Older("draft", got));
  EXPECT_EQ(got, "new");
  ASSERT_TRUE(walk.Older("new", got));
  EXPECT_EQ(got, "old");
  EXPECT_FALSE(walk.Older("old", got));  // no older text: the line stays
  ASSERT_TRUE(walk.Newer(got));
  EXPECT_EQ(got, "new");
  ASSERT_TRUE(walk.Newer(got));
  EXPECT_EQ(got, "draft");
  EXPECT_FALSE(walk.Newer(got));
  // The temporary history lives until the end of this whole expression, so the walk can still use
  // it during the call.
  EXPECT_FALSE(HistoryWalk(LineHistory{}).Older("x", got));
}

struct PromptHistoryTest : ::testing::Test {
  // Declared before the console, which is constructed from it: members are initialized in order of
  // declaration.
  HeadlessBackend keys;
  Console con{keys, "."};
  std::string Read(std::initializer_list<std::string> script) {
    keys.Keys(script);
    keys.Keys({key::kEnter});
    con.MoveCursor(5, 10);
    return con.ReadLine("");
  }
};

TEST_F(PromptHistoryTest, ArrowsRecallEarlierTextsAtAnyPrompt) {
  EXPECT_EQ(Read({"h", "y", "d", "r", "o"}), "hydro");
  EXPECT_EQ(Read({"p", "r", "o", "f"}), "prof");
  struct Case {
    const char* what;
    std::initializer_list<std::string> keys;
    const char* given;
  } cases[] = {
      {"Up: the newest", {key::kUp}, "prof"},
      {"Up twice: the one before", {key::kUp, key::kUp}, "hydro"},
      {"Up past the oldest stays on it", {key::kUp, key::kUp, key::kUp, key::kUp}, "hydro"},
      {"Down comes back to what was typed", {"z", key::kUp, key::kDown}, "z"},
      {"a recalled text can be edited", {key::kUp, key::kBackspace, "s"}, "pros"},
      {"Down alone does nothing", {"q", key::kDown}, "q"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each answer joins the history; start every case from the same two.
    Console fresh{keys, "."};
    keys.Type("hydro");
    keys.Keys({key::kEnter});
    fresh.ReadLine("");
    keys.Type("prof");
    keys.Keys({key::kEnter});
    fresh.ReadLine("");
    keys.Keys(c.keys);
    keys.Keys({key::kEnter});
    fresh.MoveCursor(5, 10);
    EXPECT_EQ(fresh.ReadLine(""), c.given);
    // The answer must also stand on the screen, from column 10 where the cursor was put: "prof"
    // fills columns 10 to 13.
    EXPECT_EQ(test::RowText(fresh, 5, 10, 9 + int(std::string(c.given).size())), c.given);
  }
}

TEST_F(PromptHistoryTest, AQuestionsAnswerIsNotKept) {
  keys.Type("yes");
  keys.Keys({key::kEnter});
  con.AskLine("HIT ENTER TO RETURN");
  EXPECT_EQ(con.History().Size(), 0u);
  // With nothing kept, Up finds no text and Enter returns the empty line.
  EXPECT_EQ(Read({key::kUp}), "");
}

}  // namespace
}  // namespace ravelo
