/*
 * Checks how PlaceWritten lays a UTF-8 line out in screen columns and ties each character to the
 * part of its code page 437 record that it gave. The record is made first with Utf8ToCp437, a term
 * is looked up in it, and Shown turns the places that the match touches into a column range.
 */
#include "browser/written_row.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "charset/romanize.h"

namespace ravelo {
namespace {

struct WrittenRowTest : ::testing::Test {
  void SetUp() override {
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
  }
  void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
  // The columns a match of record characters [from, from + len) is shown on, as "first-last".
  static std::string Shown(const std::vector<WrittenPlace>& places, int from, int len) {
    // Columns count from 1, so 0 means no column yet, and a match shown nowhere comes out as
    // "0-0".
    int first = 0, last = 0;
    for (const WrittenPlace& p : places) {
      // Skips a place without a column, one that gave no record characters, and one whose
      // half-open range [from, to) does not overlap the match.
      if (p.col == 0 || p.from == p.to || p.to <= from || p.from >= from + len) continue;
      if (first == 0) first = p.col;
      // A wide character ends one column after it starts: 学 at column 6 with width 2 gives 7.
      last = p.col + p.width - 1;
    }
    return std::to_string(first) + "-" + std::to_string(last);
  }
};

TEST_F(WrittenRowTest, AMatchInTheRecordIsShownOnTheCharactersThatGaveIt) {
  struct Case {
    const char* what;
    std::string written;
    std::string term;  // found in the record
    std::string columns;
  } cases[] = {
      {"a Latin letter is its own record character", "José Müller", "ller", "8-11"},
      {"a romanized word is shown whole", "NAME: Δημήτρης Παπαδόπουλος", "dopo", "16-27"},
      {"the word before it keeps its place", "NAME: Δημήτρης Παπαδόπουλος", "Deme", "7-14"},
      {"Han: each syllable on its wide character", "田中 学", "xue", "6-7"},
      {"a match across two Han words", "田中 学", "zhong xue", "1-7"},
      {"Cyrillic", "Григорий Кудряшов", "udra", "10-17"},
      {"a tab runs to the next stop", "a\tЖук", "Zuk", "9-11"},
      {"a zero-width space takes no column", "ab\u200BЖук", "Zuk", "3-5"},
  };
  std::vector<WrittenPlace> places;
  for (const Case& c : cases) {
    const std::string record = Utf8ToCp437(c.written, CharUse::kText, 80);
    const size_t at = record.find(c.term);
    ASSERT_NE(at, std::string::npos) << c.what << ": " << record;
    PlaceWritten(c.written, record, places);
    // A match on part of a romanized word covers the whole word: "dopo" lights all twelve letters
    // in columns 16 to 27, and "zhong xue" starts at column 1, on 田.
    EXPECT_EQ(Shown(places, int(at), int(c.term.size())), c.columns) << c.what;
  }
}

TEST_F(WrittenRowTest, ARecordThatIsNotTheLinesRomanizationShowsNothingPastWhereTheyPart) {
  std::vector<WrittenPlace> places;
  PlaceWritten("Жук and more", "Zuk or more", places);
  EXPECT_EQ(Shown(places, 0, 3), "1-3");
  // The two part at offset 4, "a" against "o". The "more" that both end in is not picked up again.
  EXPECT_EQ(Shown(places, 4, 7), "0-0");
  // Columns are laid out all the same.
  EXPECT_EQ(places.back().col, 12);
}

TEST_F(WrittenRowTest, WhatDoesNotFitInTheRowHasNoColumn) {
  std::string wide;
  for (int i = 0; i < 41; ++i) wide += "田";
  std::vector<WrittenPlace> places;
  PlaceWritten(wide, Utf8ToCp437(wide, CharUse::kText, 80), places);
  // There is a place for each written character, although the record was cut at 80.
  ASSERT_EQ(places.size(), 41u);
  // The fortieth character starts at 2 * 39 + 1 = 79 and fills the row to column 80; the next
  // would start at 81.
  EXPECT_EQ(places[39].col, 79);
  EXPECT_EQ(places[40].col, 0);
}

}  // namespace
}  // namespace ravelo
