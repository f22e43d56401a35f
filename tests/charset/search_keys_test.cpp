#include "charset/search_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "charset/kanji_reading.h"
#include "charset/search_fold.h"

namespace ravelo {
namespace {

std::string Keys(std::string_view line) {
  std::string keys;
  AppendSearchKeys(line, keys);
  return keys;
}

// Whether a search for typed text finds the line, as the searches compare them.
bool Finds(std::string_view line, std::string_view typed) {
  return KeysHold(Keys(line), SearchFolded(typed), HoldsNonLatinLetter(typed));
}

TEST(SearchKeysTest, EverydaySpellingsFindTheirEntry) {
  const struct {
    const char *typed, *line;
  } cases[] = {
      {"Shcherbakov", "NAME: Щербаков, Игорь"},
      {"Zhukova", "NAME: Жукова Анна"},
      {"Kuznetsov", "Кузнецов Дмитрий"},
      {"Kudryashov", "Григорий Кудряшов"},
      {"Grigoriy", "Григорий Кудряшов"},
      {"Yanazov", "Яназов"},
      {"Yurchuk", "Юрчук Олена"},
      {"Hryhoriy", "Григорій"},
      {"Kostakis", "Κωστάκης"},
      {"Eleni", "ΕΛΕΝΗ"},
      {"Fasoulidou", "Φασουλίδου"},
      {"Ghazaryan", "Ղազարյան Արամ"},
      {"macharashvili", "მაჭარაშვილი"},
      {"mach'arashvili", "ᲛᲐᲭᲐᲠᲐᲨᲕᲘᲚᲘ"},
      {"Park", "박영수"},
      {"Park Yeongsu", "박영수"},
      {"pagyongsu", "박영수"},
      {"Kim Minji", "김민지"},
      {"kimminji", "김민지"},
      {"Lee", "이서연"},
      {"Choi", "최지훈"},
      {"Jung", "정우성"},
      {"Yoon", "윤아"},
      {"Lim", "임영수"},
      {"Zeng", "曾伟"},
      {"Zhai", "翟"},
      {"zhangyumei", "張玉梅"},
      {"zhang yu mei", "張玉梅"},
      {"Cohen", "כהן דוד"},
      {"Levi", "לוי"},
      {"Mohammed", "محمد رضایی"},
      {"Muhammad", "محمد"},
      {"Rezaei", "محمد رضایی"},
      {"Abdul Latif", "عبد اللطيف طه"},
      {"Taha", "عبد اللطيف طه"},
      {"Sharma", "शर्मा राहुल"},
      {"Mueller", "Müller, Jürgen"},
      {"muller", "MÜLLER"},
      {"Strasse", "Hauptstraße 5"},
      {"Naess", "Næss"},
      {"Oeystein", "Øystein"},
      {"Aangstroem", "Ångström"},
      {"Yilmaz", "Yılmaz"},
      {"Zoltek", "Żółtek"},
      {"Lukasz", "Łukasz"},
      {"Thordur", "Þórður"},
      // Searches in the line's own script.
      {"Кудряшов", "КУДРЯШОВ"},
      {"Ελένη", "ΕΛΕΝΗ"},
      {"Ελένη", "Ελενη"},
      {"莫", "莫言"},
      {"佐々木", "佐々木 美咲"},
  };
  for (const auto& c : cases) EXPECT_TRUE(Finds(c.line, c.typed)) << c.typed << " / " << c.line;
}

// Kanji names by their Japanese reading, as the dictionary gives it, with long vowels both as read
// and as names are written in Latin letters.
TEST(SearchKeysTest, KanjiNamesAreFoundByTheirJapaneseReading) {
  const struct {
    const char *typed, *line;
  } cases[] = {
      {"Tanaka", "NAME: 田中 学"},
      {"Tanaka Manabu", "NAME: 田中 学"},  // 学 read as a given name beside the surname
      {"Sato", "佐藤 花子"},
      {"Satou", "佐藤 花子"},
      {"Satoh", "佐藤 花子"},  // a long o as passports spell it
      {"Sato Hanako", "佐藤 花子"},
      {"Sasaki", "佐々木 美咲"},
      {"Sasaki Misaki", "佐々木 美咲"},
      {"Saito", "斉藤"},
      {"Saitou", "斉藤"},
      {"Saitoh", "斉藤"},
      {"Tokyo", "東京都"},
      {"toukyou to", "東京都"},
      {"tokyoto", "東京都"},
      {"Suzuki", "鈴木 一郎"},
      {"Suzuki Ichiro", "鈴木 一郎"},
      {"Takahashi", "高橋"},
      {"Watanabe", "渡辺"},
      {"Ono", "大野"},  // オオ
      {"Ohno", "大野"},
      {"Yuko", "優子"},  // ユウ
      {"Inoue", "井上"},
      {"Yamada Taro", "山田太郎"},
      {"yamadataro", "山田太郎"},
      {"Nakajima Miyuki", "中島みゆき"},  // kana inside the run
      {"wang wei", "王伟"},               // a Chinese name keeps its Chinese reading
      {"tian zhong", "田中"},
      {"zuo zuo mu", "佐々木"},
  };
  for (const auto& c : cases) EXPECT_TRUE(Finds(c.line, c.typed)) << c.typed << " / " << c.line;
  // Only a long vowel is shortened: 井上's "ou" is two vowels; and only a long o is "oh".
  EXPECT_FALSE(Finds("井上", "inoe"));
  EXPECT_FALSE(Finds("優子", "yuhko"));
}

TEST(SearchKeysTest, TheReadingsHighlightTheKanjiTheyRead) {
  const std::string line = "NAME: 田中 学";
  std::string keys;
  KeySources sources;
  AppendSearchKeys(line, keys, &sources);
  ASSERT_EQ(sources.begin.size(), keys.size());
  for (const auto& [typed, written] :
       {std::pair{"tanaka", "田中"}, std::pair{"manabu", "学"}, std::pair{"ka manab", "田中 学"}}) {
    const std::string folded = SearchFolded(typed);
    const size_t at = FindInKeys(keys, folded, false);
    ASSERT_NE(at, std::string::npos) << typed;
    EXPECT_EQ(
        line.substr(sources.begin[at], sources.end[at + folded.size() - 1] - sources.begin[at]),
        written)
        << typed;
  }
}

TEST(SearchKeysTest, WithoutADictionaryKanjiKeepTheirChineseReadingOnly) {
  UseKanjiDictionaries({"/nonexistent/mecab-dictionary"});
  EXPECT_FALSE(Finds("NAME: 田中 学", "Tanaka"));
  EXPECT_TRUE(Finds("NAME: 田中 学", "tian zhong"));
  EXPECT_FALSE(KanjiDictionaryOpened());
  UseKanjiDictionaries();
  EXPECT_TRUE(Finds("NAME: 田中 学", "Tanaka"));
  EXPECT_TRUE(KanjiDictionaryOpened());
}

TEST(SearchKeysTest, ASearchInAnotherScriptComparesOnlyWithTheTextAsWritten) {
  const struct {
    const char *typed, *line;
  } cases[] = {
      {"莫", "Mo Yan"},  // a romanized Latin line holds no Han
      {"莫", "模范"},    // "mo" too, but another character
      {"임", "이영수"},  // a syllable only finds itself
      {"Кудряшов", "Kudryashov"},
      {"Kim", "박영수"},  // a surname's spelling finds only its own syllable
      {"Park", "김민지"},
  };
  for (const auto& c : cases) EXPECT_FALSE(Finds(c.line, c.typed)) << c.typed << " / " << c.line;
}

TEST(SearchKeysTest, ModifierLettersAndRepeatMarksLeaveNothingUnfindable) {
  // ع romanizes to ʿ: one key has an apostrophe, another nothing, none a "?".
  const std::string keys = Keys("عبد");
  EXPECT_EQ(keys.find('?'), std::string::npos);
  EXPECT_TRUE(Finds("عبد", "'bd"));
  EXPECT_TRUE(Finds("عبد", "bd"));
  // 々 repeats the character before it.
  EXPECT_TRUE(Finds("佐々木", "zuo zuo mu"));
}

TEST(SearchKeysTest, AnAsciiLineHasOneKeyItsFold) {
  EXPECT_EQ(Keys("NAME: Smith, JOHN"), "name: smith, john");
}

TEST(SearchKeysTest, SourcesPointAtTheWrittenCharactersOfEachKeyByte) {
  const std::string line = "Dr Кудряшов";
  std::string keys;
  KeySources sources;
  AppendSearchKeys(line, keys, &sources);
  ASSERT_EQ(sources.begin.size(), keys.size());
  ASSERT_EQ(sources.end.size(), keys.size());
  // In the fold as written, one character each.
  const size_t k = keys.find("к");
  ASSERT_NE(k, std::string::npos);
  EXPECT_EQ(line.substr(sources.begin[k], sources.end[k] - sources.begin[k]), "К");
  // In a spelling, the whole word.
  const size_t at = keys.find("kudryashov");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(sources.begin[at + 3], 3u);
  EXPECT_EQ(sources.end[at + 3], line.size());
  EXPECT_EQ(line.substr(sources.begin[0], sources.end[0]), "D");
}

TEST(SearchKeysTest, BadInputNeverCrashesNorTakesLong) {
  std::string marks = "a";
  for (int i = 0; i < 100000; ++i) marks += "\u0301";
  EXPECT_TRUE(Finds(marks, "a"));
  std::string han;
  for (int i = 0; i < 100000; ++i) han += "漢";
  EXPECT_TRUE(Finds(han, "漢漢"));
  EXPECT_TRUE(Finds(han, "han han"));
  const std::string broken =
      "Ив\xD0\xFF"
      "ан \xC3\x28 Müller";
  EXPECT_TRUE(Finds(broken, "mueller"));
  EXPECT_TRUE(Finds("Ив\u200Bан\u202E", "иван"));
}

}  // namespace
}  // namespace ravelo
