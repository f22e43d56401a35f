#include "console/child_workers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace ravelo {
namespace {

// Answers come back in the order the helpers finish, each from the helper that was asked, and a
// helper that ends without an answer is told apart from one that answers.
TEST(ChildWorkersTest, AnyAnswerComesFromTheHelperAskedAndAGoneHelperIsSaid) {
  ChildWorkers helpers(3, [](std::string_view request, std::string& answer) {
    if (request == "end") ::_exit(0);
    if (request == "slow") ::usleep(200000);
    answer = "done " + std::string(request);
  });
  ASSERT_EQ(helpers.Count(), 3);
  std::string answer;
  bool whole = false;
  // The first helper answers first; the others are made from it then.
  ASSERT_TRUE(helpers.Send(0, "first"));
  EXPECT_EQ(helpers.ReceiveAny({true, false, false}, answer, whole), 0);
  EXPECT_TRUE(whole);
  EXPECT_EQ(answer, "done first");
  ASSERT_TRUE(helpers.Send(0, "slow"));
  ASSERT_TRUE(helpers.Send(1, "end"));
  ASSERT_TRUE(helpers.Send(2, "quick"));
  std::vector<bool> asked = {true, true, true};
  std::map<int, std::string> got;
  std::vector<int> order;
  for (int n = 0; n < 3; ++n) {
    const int h = helpers.ReceiveAny(asked, answer, whole);
    ASSERT_GE(h, 0);
    asked[size_t(h)] = false;
    got[h] = whole ? answer : "gone";
    order.push_back(h);
  }
  EXPECT_EQ(got[0], "done slow");
  EXPECT_EQ(got[1], "gone");
  EXPECT_EQ(got[2], "done quick");
  EXPECT_EQ(order.back(), 0);  // the slow one comes last
  EXPECT_EQ(helpers.ReceiveAny(asked, answer, whole), -1);
}

// A helper that hangs is given up on once the wait is over, and a prompt answer still comes.
TEST(ChildWorkersTest, AWaitedAnswerThatDoesNotComeInTimeIsFalse) {
  ChildWorkers helper(1, [](std::string_view request, std::string& answer) {
    if (request == "hang") ::pause();
    answer = std::string(request);
  });
  ASSERT_EQ(helper.Count(), 1);
  std::string answer;
  ASSERT_TRUE(helper.Send(0, "quick"));
  ASSERT_TRUE(helper.Receive(0, answer, 5000));
  EXPECT_EQ(answer, "quick");
  ASSERT_TRUE(helper.Send(0, "hang"));
  const auto before = std::chrono::steady_clock::now();
  EXPECT_FALSE(helper.Receive(0, answer, 100));
  const auto waited = std::chrono::steady_clock::now() - before;
  EXPECT_GE(waited, std::chrono::milliseconds(90));
  EXPECT_LT(waited, std::chrono::seconds(4));
  helper.Stop();  // as the browser does with a helper it no longer trusts
  EXPECT_EQ(helper.Count(), 0);
}

}  // namespace
}  // namespace ravelo
