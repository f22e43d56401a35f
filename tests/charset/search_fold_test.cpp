#include "charset/search_fold.h"

#include <gtest/gtest.h>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>
#include <vector>

#include "charset/cp437.h"

namespace ravelo {
namespace {

bool FoldFinds(const std::string& text, const std::string& query) {
  return SearchFolded(text).find(SearchFolded(query)) != std::string::npos;
}

// ICU's own answer: a collation search of the root locale at primary strength.
bool CollatorFinds(const std::string& text, const std::string& query) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RuleBasedCollator> coll(static_cast<icu::RuleBasedCollator*>(
      icu::Collator::createInstance(icu::Locale::getRoot(), status)));
  coll->setStrength(icu::Collator::PRIMARY);
  const icu::UnicodeString t = icu::UnicodeString::fromUTF8(text);
  icu::StringSearch search(icu::UnicodeString::fromUTF8(query), t, coll.get(), nullptr, status);
  EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  return search.first(status) != USEARCH_DONE;
}

std::string Transformed(const std::string& s, bool upper, bool lower, bool bare) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
  if (upper) u.toUpper(icu::Locale::getRoot());
  if (lower) u.toLower(icu::Locale::getRoot());
  if (bare) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString d = icu::Normalizer2::getNFDInstance(status)->normalize(u, status);
    u.remove();
    // The accents that sit above or below a letter; a virama or a vowel sign spells, it is no
    // accent.
    for (int32_t i = 0; i < d.length(); i = d.moveIndex32(i, 1))
      if (u_getCombiningClass(d.char32At(i)) < 200) u.append(d.char32At(i));
    u = icu::Normalizer2::getNFCInstance(status)->normalize(u, status);
  }
  std::string out;
  u.toUTF8String(out);
  return out;
}

// Names of many scripts, each with a piece of it to search for.
const struct {
  const char* text;
  const char* piece;
} kNames[] = {
    {"Müller, Jürgen", "Müller"},
    {"Straße 12", "Straße"},
    {"Næss, Øystein", "Næss"},
    {"Ångström", "Ångström"},
    {"Żółtek, Łukasz", "Żółtek"},
    {"Dvořák, Antonín", "Dvořák"},
    {"François Lefèvre", "Lefèvre"},
    {"Nguyễn Thị Thủy", "Nguyễn"},
    {"Şahin, Çağla", "Şahin"},
    {"Þórður Guðmundsson", "Guðmundsson"},
    {"Ελένη Παπαδοπούλου", "Ελένη"},
    {"ΕΛΕΝΗ ΚΩΣΤΑΚΗ", "Κωστάκη"},
    {"Григорий Кудряшов", "Кудряшов"},
    {"Щербаков Ёлкин", "Ёлкин"},
    {"Юрчук Їжак", "Їжак"},
    {"მაჭარაშვილი", "მაჭარ"},
    {"ᲛᲐᲭᲐᲠᲐᲨᲕᲘᲚᲘ", "მაჭარა"},
    {"Ղազարյան Արամ", "Ղազարյան"},
    {"עבד אל-רחמן כהן", "כהן"},
    {"عبد اللطيف طه", "اللطيف"},
    {"محمد رضایی", "رضایی"},
    {"田中 学", "田中"},
    {"佐々木 美咲", "佐々木"},
    {"張玉梅", "玉梅"},
    {"김민지 박영수", "박영수"},
    {"สมชาย ใจดี", "ใจดี"},
    {"शर्मा राहुल", "शर्मा"},
    {"ｆｕｌｌｗｉｄｔｈ Ｔａｎａｋａ", "tanaka"},
    {"Ĳsselmeer", "ijssel"},
};

TEST(SearchFoldTest, FindsWhatTheCollationSearchFindsForEveryNameAndEveryForm) {
  for (const auto& n : kNames) {
    for (int form = 0; form < 4; ++form) {
      const std::string piece = Transformed(n.piece, form == 1, form == 2, form == 3);
      // Each piece against every name: the finds and the misses both have to agree.
      for (const auto& other : kNames) {
        const bool ours = FoldFinds(other.text, piece);
        const bool icus = CollatorFinds(other.text, piece);
        EXPECT_EQ(ours, icus) << "\"" << piece << "\" in \"" << other.text << "\"";
      }
      EXPECT_TRUE(FoldFinds(n.text, piece)) << piece << " in " << n.text;
    }
  }
}

TEST(SearchFoldTest, EveryCharacterFoldsToWhatTheCollatorCallsEqualToIt) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> coll(
      icu::Collator::createInstance(icu::Locale::getRoot(), status));
  coll->setStrength(icu::Collator::PRIMARY);
  char scratch[4];
  int differing = 0;
  for (UChar32 c = 0; c < 0x30000; ++c) {
    if (c == 0x0131 || u_charType(c) == U_UNASSIGNED || u_charType(c) == U_SURROGATE) continue;
    const std::string_view f = FoldOfChar(char32_t(c), scratch);
    const icu::UnicodeString folded =
        icu::UnicodeString::fromUTF8(icu::StringPiece(f.data(), int32_t(f.size())));
    if (coll->compare(icu::UnicodeString(c), folded, status) != UCOL_EQUAL) {
      if (++differing <= 10) ADD_FAILURE() << "U+" << std::hex << c;
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST(SearchFoldTest, FoldsLikeTheCollatorForSpellingsThatLookDifferent) {
  const struct {
    const char *text, *query;
  } cases[] = {
      {"Straße", "strasse"}, {"Næss", "naess"},    {"Ørsted", "orsted"}, {"Łódź", "lodz"},
      {"Œuvre", "oeuvre"},   {"ΣΟΦΙΑ", "σοφια"},   {"Ёлкин", "елкин"},   {"Ａｂｃ", "abc"},
      {"ǅemal", "dzemal"},   {"ᲐᲜᲐ", "ანა"}, {"Ĳ", "ij"},          {"ﬁnn", "finn"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(CollatorFinds(c.text, c.query)) << c.text;
    EXPECT_TRUE(FoldFinds(c.text, c.query)) << c.query << " in " << c.text;
  }
}

TEST(SearchFoldTest, DotlessIIsFoundByI) {
  // The one place the fold goes further than the collator: "yilmaz" is how Yılmaz is typed.
  EXPECT_TRUE(FoldFinds("Yılmaz", "yilmaz"));
  EXPECT_TRUE(FoldFinds("YILMAZ", "yılmaz"));
  EXPECT_TRUE(FoldFinds("İstanbul", "istanbul"));
}

TEST(SearchFoldTest, AHanOrHangulSearchFindsOnlyThoseCharacters) {
  EXPECT_TRUE(FoldFinds("莫言", "莫"));
  EXPECT_FALSE(FoldFinds("mo yan", "莫"));
  EXPECT_FALSE(FoldFinds("Mo", "莫"));
  // A syllable does not match the start of another syllable that holds it.
  EXPECT_FALSE(FoldFinds("임영수", "이"));
  EXPECT_TRUE(FoldFinds("이영수", "이"));
}

TEST(SearchFoldTest, MarksJoinersAndDirectionControlsFoldToNothing) {
  EXPECT_EQ(SearchFolded("e\u0301"), "e");
  EXPECT_EQ(SearchFolded("a\u200Db\u200Bc\u2067d\u2069"), "abcd");
  EXPECT_EQ(SearchFolded("\xEF\xBB\xBFx"), "x");
}

TEST(SearchFoldTest, OffsetsPointAtTheCharacterEachFoldedByteCameFrom) {
  std::string out;
  std::vector<uint32_t> from;
  AppendSearchFold("Aße\u0301!", out, &from);
  EXPECT_EQ(out, "asse!");
  // A at 0, ß (2 bytes) at 1 gives two bytes, e at 3, the mark at 4 gives none, ! at 6.
  EXPECT_EQ(from, (std::vector<uint32_t>{0, 1, 1, 3, 6}));
}

TEST(SearchFoldTest, CodePage437TextFoldsByItsGlyphs) {
  const std::string bytes = {char(*cp437::FromUnicode(U'Æ')), char(*cp437::FromUnicode(U'ß')),
                             char(*cp437::FromUnicode(U'Ü')), char(*cp437::FromUnicode(U'Σ')), 'X'};
  std::string out;
  std::vector<uint32_t> from;
  AppendSearchFoldCp437(bytes, out, &from);
  EXPECT_EQ(out, "aessuσx");
  EXPECT_EQ(from, (std::vector<uint32_t>{0, 0, 1, 1, 2, 3, 3, 4}));
  // Without the offsets, the import's way: the same fold of every byte, after what out held.
  std::string all;
  for (int b = 255; b >= 0; --b) all += char(b);
  std::string plain = "kept", noted = "kept";
  AppendSearchFoldCp437(all, plain);
  from.clear();
  AppendSearchFoldCp437(all, noted, &from);
  EXPECT_EQ(plain, noted);
}

TEST(SearchFoldTest, BadInputFoldsWithoutTroubleInTimeLinearInItsLength) {
  std::string marks = "a";
  for (int i = 0; i < 100000; ++i) marks += "\u0301";
  EXPECT_EQ(SearchFolded(marks), "a");
  std::string han;
  for (int i = 0; i < 100000; ++i) han += "漢";
  EXPECT_EQ(SearchFolded(han), han);
  // A byte that is not UTF-8 inside valid text stands as U+FFFD and leaves its neighbours whole.
  EXPECT_EQ(SearchFolded("Ab\xC3\x28\xFF"
                         "Ü"),
            "ab\uFFFD(\uFFFDu");
  EXPECT_EQ(SearchFolded(std::string("a\0b", 3)), "ab");
}

}  // namespace
}  // namespace ravelo
