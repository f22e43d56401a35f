/*
 * Gives Decode one byte string at a time and checks its report on the first character alone: the
 * status, the bytes it takes up and, if it is valid, the code point.
 */
#include "charset/utf8.h"

#include <gtest/gtest.h>

namespace ravelo::utf8 {
namespace {

TEST(Utf8Decode, StrictTable) {
  struct Case {
    const char* what;
    std::string bytes;
    Status status;
    // For invalid input, the bytes that belong to the fault: E0 80 AF gives 1, because 80 cannot
    // follow E0, but E2 82 z gives 2, because only the z breaks the sequence. Input cut short
    // counts all its bytes, so F0 9F 98 gives 3.
    size_t length;
    char32_t cp;
  } cases[] = {
      {"ASCII", "a", Status::kChar, 1, U'a'},
      {"two bytes, lowest", "\xC2\x80", Status::kChar, 2, 0x80},
      {"three bytes, lowest", "\xE0\xA0\x80", Status::kChar, 3, 0x800},
      {"last before the surrogates", "\xED\x9F\xBF", Status::kChar, 3, 0xD7FF},
      {"four bytes, lowest", "\xF0\x90\x80\x80", Status::kChar, 4, 0x10000},
      {"highest", "\xF4\x8F\xBF\xBF", Status::kChar, 4, 0x10FFFF},
      {"only the first character", "\xC3\xA9z", Status::kChar, 2, 0xE9},
      {"overlong two bytes", "\xC0\xAF", Status::kInvalid, 1, 0},
      {"overlong three bytes", "\xE0\x80\xAF", Status::kInvalid, 1, 0},
      {"overlong four bytes", "\xF0\x80\x80\xAF", Status::kInvalid, 1, 0},
      {"surrogate", "\xED\xA0\x80", Status::kInvalid, 1, 0},
      {"past U+10FFFF", "\xF4\x90\x80\x80", Status::kInvalid, 1, 0},
      {"F5 lead", "\xF5\x80\x80\x80", Status::kInvalid, 1, 0},
      {"stray continuation", "\x80", Status::kInvalid, 1, 0},
      {"broken third byte: the two right ones go", "\xE2\x82z", Status::kInvalid, 2, 0},
      {"cut short", "\xF0\x9F\x98", Status::kIncomplete, 3, 0},
      {"lead alone", "\xC3", Status::kIncomplete, 1, 0},
  };
  for (const Case& c : cases) {
    const Decoded d = Decode(c.bytes);
    EXPECT_EQ(d.status, c.status) << c.what;
    EXPECT_EQ(d.length, c.length) << c.what;
    // The zeros in the other rows are only fillers.
    if (c.status == Status::kChar) {
      EXPECT_EQ(d.cp, c.cp) << c.what;
    }
  }
}

}  // namespace
}  // namespace ravelo::utf8
