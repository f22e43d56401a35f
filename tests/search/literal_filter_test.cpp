#include "search/literal_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ravelo {
namespace {

// Every place a filter reports, as "position:ids".
std::vector<std::string> Places(const LiteralFilter& f, const std::string& data) {
  std::vector<std::string> out;
  uint32_t ids = 0;
  for (size_t p = f.Next(data.data(), data.size(), 0, ids); p < data.size();
       p = f.Next(data.data(), data.size(), p + 1, ids)) {
    out.push_back(std::to_string(p) + ":" + std::to_string(ids));
  }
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
  f.Add("\x82t", true, 1);  // a code page 437 letter is compared as it is
  f.Add("q", true, 2);
  std::string data(70, ' ');
  data[5] = 'Q';
  data[33] = '\x82';
  data[34] = 'T';
  data[50] = '\x90';  // the capital of \x82 in code page 437: not folded
  data[51] = 't';
  data[69] = 'q';
  EXPECT_EQ(Places(f, data), (std::vector<std::string>{"5:4", "33:2", "69:4"}));
  EXPECT_TRUE(Places(LiteralFilter{}, data).empty());
}

}  // namespace
}  // namespace ravelo
