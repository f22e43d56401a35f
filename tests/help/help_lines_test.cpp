/*
 * Checks the help text as a fixed table in which a line's number and exact width both matter. The
 * fixture fetches the lines anew for each test and hands them out by number from 1, and the tests
 * pin the table's size, its blank and separator rows, sample wording, bracket pairing and address
 * lines.
 */
#include "help/help_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace ravelo {
namespace {

const std::string kQ = "\"";

// Pads with blanks to the full 55 columns: indent 22 plus a 10-character text gets 23 more.
// Expected text running past 55 would be cut.
std::string Line(int indent, const std::string& text) {
  std::string s = std::string(size_t(indent), ' ') + text;
  s.resize(55, ' ');
  return s;
}

// at() throws for a number outside the table, 0 included, since 0 - 1 wraps to a huge size_t.
class HelpText : public ::testing::Test {
 protected:
  // Line n, numbered from 1.
  const std::string& L(int n) const { return lines_.at(size_t(n - 1)); }
  std::vector<std::string> lines_ = HelpLines();
};

TEST_F(HelpText, HasOneHundredFiftySixLinesOfFiftyFiveCharacters) {
  EXPECT_EQ(CountHelpLines(), 156);
  ASSERT_EQ(lines_.size(), 156u);
  for (int n = 1; n <= 156; ++n) EXPECT_EQ(L(n).size(), 55u) << "line " << n;
}

TEST_F(HelpText, BlankAndSeparatorLinesStandWhereNumbered) {
  const std::set<int> blanks = {2, 5, 9, 11, 13, 19, 29, 45, 49, 59, 67, 88, 91, 97, 138, 146, 155};
  const std::set<int> separators = {90, 139, 149};
  // Compared in both directions, so a blank or separator at an unlisted number fails just as a
  // missing one does.
  for (int n = 1; n <= 156; ++n) {
    const bool blank = L(n) == std::string(55, ' ');
    const bool separator = L(n) == std::string(55, char(205));
    EXPECT_EQ(blank, blanks.count(n) == 1) << "line " << n;
    EXPECT_EQ(separator, separators.count(n) == 1) << "line " << n;
  }
}

TEST_F(HelpText, LinesKeepTheirNumbersAndComposedQuotes) {
  // Some quotes open on one line and close on the next, as in 108 and 109, so a single line may
  // hold an odd number of them.
  const struct {
    int n;
    std::string expected;
  } cases[] = {
      {1, Line(22, "*  HELP  *")},
      {4, Line(3, "[\x18] [\x19] to scroll one line at a time up or down.")},
      {26, Line(11, kQ + "No text string was found..." + kQ)},
      {60, Line(1, "* * * * *  Notes on the database  * * * * * * * * * *")},
      {72, Line(0, "etc...")},
      {73, Line(0, "etc...")},
      {89, Line(3, "[Esc] to Exit the program.")},
      {95, Line(1, "(Use [Alt]+[Tab] to toggle between this window and")},
      {101, Line(1, "2) click on \"File\" under Program Manager")},
      {107, Line(4, "\"Description:\" input line")},
      {108, Line(1, "8) Enter \"ORB-DATA\" (or something similar) in \"Group")},
      {109, Line(4, "File:\" input line")},
      {118, Line(1, "16) Enter \"RAVELO.EXE\" on the \"Description:\" input")},
      {120, Line(1, "17) Enter \"c:\\database\\ravelo.exe\" on the \"Command")},
      {121, Line(5, "Line:\" input (this assumes you have copy of")},
      {124, Line(1, "18) Enter \"c:\\database\" on the \"Working Directory:\"")},
      {130, Line(1, "21) click \"OK\" on \"Program Item Properties\" window")},
      {133, Line(1, "23) click on \"Options\" and check \"Save Settings on")},
      {134, Line(5, "Exit\"")},
      {136, Line(5, "\"Save Settings on Exit\" (this will keep your")},
      {137, Line(5, "system stable and the boxes in the right places)")},
  };
  for (const auto& c : cases) EXPECT_EQ(L(c.n), c.expected) << "line " << c.n;
}

TEST_F(HelpText, EveryOpeningBracketIsClosedOnItsLine) {
  const std::set<int> withBrackets = {4,  6,  8,  10, 12, 14, 20, 28, 30, 33,
                                      34, 35, 36, 40, 46, 47, 48, 50, 89, 95};
  const std::set<int> twoPairs = {4, 6, 48, 95};
  int opening = 0, closing = 0;
  for (int n = 1; n <= 156; ++n) {
    const std::string& s = L(n);
    const auto open = std::count(s.begin(), s.end(), '[');
    opening += int(open);
    closing += int(std::count(s.begin(), s.end(), ']'));
    EXPECT_EQ(open > 0, withBrackets.count(n) == 1) << "line " << n;
    // twoPairs is asked first because its lines are in withBrackets too.
    EXPECT_EQ(open, twoPairs.count(n) ? 2 : withBrackets.count(n) ? 1 : 0) << "line " << n;
    // Strictly alternating: each "[" closes before the next opens.
    size_t p = 0;
    while ((p = s.find('[', p)) != std::string::npos) {
      const size_t close = s.find(']', p);
      ASSERT_NE(close, std::string::npos) << "line " << n;
      EXPECT_FALSE(s.find('[', p + 1) < close) << "line " << n;
      p = close;
    }
  }
  // 20 lines with brackets, 4 of them with a second pair, make 24. The closing total also catches
  // a stray "]", which the loop above passes over.
  EXPECT_EQ(opening, 24);
  EXPECT_EQ(closing, 24);
}

TEST_F(HelpText, OurOwnLinesKeepTheirShape) {
  // rfind with position 0 can match only at the start.
  EXPECT_EQ(L(76).rfind("e-mail: ", 0), 0u);
  EXPECT_EQ(L(156).rfind(" e-mail: ", 0), 0u);
  // The colon must be the last character before the padding.
  EXPECT_EQ(L(144).find_last_not_of(' '), L(144).rfind(':'));
  EXPECT_EQ(L(147).find_last_not_of(' '), L(147).rfind(':'));
  // The numbers skipped from 140 on are the blanks 146 and 155 and the separator 149.
  for (int n : {140, 141, 142, 143, 144, 145, 147, 148, 150, 151, 152, 153, 154, 156}) {
    EXPECT_EQ(L(n).find_first_not_of(' '), 1u) << "line " << n;
  }
  // Web addresses only under example.org.
  for (int n = 1; n <= 156; ++n) {
    const size_t scheme = L(n).find("://");
    if (scheme == std::string::npos) continue;
    // Takes what lies between "://" and the next blank; without a blank the count stays huge and
    // substr stops at the line's end.
    const std::string address = L(n).substr(scheme + 3, L(n).find(' ', scheme) - scheme - 3);
    EXPECT_NE(address.find("example.org"), std::string::npos) << "line " << n;
  }
  // Without these two the loop could pass having found no address at all.
  EXPECT_NE(L(145).find("://"), std::string::npos);
  EXPECT_NE(L(148).find("://"), std::string::npos);
}

}  // namespace
}  // namespace ravelo
