#include "charset/printable.h"

#include <gtest/gtest.h>

namespace ravelo {
namespace {

TEST(EscapedName, ControlsAndBytesThatAreNotUtf8AreEscapedTextIsKept) {
  struct Case {
    std::string_view name, shown;
  } cases[] = {
      {"/home/ann/staff", "/home/ann/staff"},
      {"x\x1b]2;PWNED\a\x1b[2J", "x\\e]2;PWNED\\x07\\e[2J"},
      {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
      {"del\x7f", "del\\x7f"},
      {"\xc2\x9b"
       "6n",
       "\\xc2\\x9b6n"},                     // a C1 control as UTF-8: CSI
      {"bad\xff\xc3", "bad\\xff\\xc3"},     // a byte no UTF-8 has, a character cut short
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
      {"\xc0\xaf", "\\xc0\\xaf"},           // an overlong "/"
      {"\xc5\x81\xc3\xb3"
       "d\xc5\xba \xe2\x80\xa6",
       "\xc5\x81\xc3\xb3"
       "d\xc5\xba \xe2\x80\xa6"},
      {"back\\slash", "back\\\\slash"},  // doubled, so "\\e" in a name is not an escape
      {std::string_view("nul\0", 4), "nul\\x00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(EscapedName(c.name), c.shown);
    EXPECT_EQ(HoldsUnprintable(c.name), c.name != c.shown && c.name != "back\\slash");
  }
  EXPECT_EQ(EscapedName("it's", '\''), "it\\'s");
}

}  // namespace
}  // namespace ravelo
