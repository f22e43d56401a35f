#include "browser/row_keys.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <fstream>
#include <thread>

#include "browser/render.h"
#include "charset/kanji_reading.h"
#include "charset/romanize.h"
#include "records/key_query.h"
#include "support/screen_helpers.h"
#include "ui/palette.h"

namespace ravelo {
namespace {

using test::Fg;

// Lines whose fold takes each path: ASCII, letters that fold to several bytes or to none,
// marks after the last character, invalid UTF-8, wide characters, nothing at all.
const char* const kLines[] = {
    "plain ASCII",
    "NAME: Григорий Кудряшов",
    "田中 学, 佐々木",
    "Hauptstraße 5, Næss ﬁ",
    "e\xCC\x81\xCC\x81 cafe\xCC\x81",
    "bad \xC3 byte \xFF Юрчук",
    "عبد اللطيف",
    "",
};

TEST(RowKeysTest, TheFirstKeyIsTheOneTheWholeKeysBeginWith) {
  for (const char* line : kLines) {
    SCOPED_TRACE(line);
    std::string whole, first;
    KeySources wholeSources, firstSources;
    AppendSearchKeys(line, whole, &wholeSources);
    AppendWrittenKey(line, first, firstSources);
    const size_t n = std::min(whole.find(kKeySeparator), whole.size());
    EXPECT_EQ(first, whole.substr(0, n));
    wholeSources.begin.resize(n);
    wholeSources.end.resize(n);
    EXPECT_EQ(firstSources.begin, wholeSources.begin);
    EXPECT_EQ(firstSources.end, wholeSources.end);
  }
}

// Where the whole keys made here hold the text, shortened as a term is.
std::pair<uint32_t, uint32_t> HitInWholeKeys(std::string_view line, std::string_view typed,
                                             bool shrink) {
  std::string keys;
  KeySources sources;
  AppendSearchKeys(line, keys, &sources);
  for (;;) {
    const KeyQuery q = MakeKeyQuery(typed);
    const size_t at =
        q.folded.empty() ? std::string::npos : FindInKeys(keys, q.folded, q.asWritten);
    if (at != std::string::npos) return {sources.begin[at], sources.end[at + q.folded.size() - 1]};
    const size_t blank = typed.rfind(' ');
    if (!shrink || blank == std::string_view::npos || blank == 0) return {0, 0};
    typed = typed.substr(0, blank);
  }
}

TEST(RowKeysTest, HitsAreThoseOfTheWholeKeysWhetherInTheLineOrInASpelling) {
  UseKanjiDictionaries();
  struct Case {
    const char* line;
    const char* typed;
    bool shrink;
    bool found;
  } cases[] = {
      {"NAME: Григорий Кудряшов", "кудряшов", false, true},      // the line's own letters
      {"NAME: Григорий Кудряшов", "Kudryashov", false, true},    // a national spelling only
      {"NAME: Григорий Кудряшов", "grigoriy kud", false, true},  // across words of a spelling
      {"NAME: Григорий Кудряшов", "Кудряшев", false, false},     // another script: as written only
      {"NAME: Григорий Кудряшов", "kudryashov smith", true, true},
      {"NAME: Григорий Кудряшов", "kudryashov smith", false, false},
      {"田中 学, 佐々木", "sasaki", false, true},
      {"田中 学, 佐々木", "tian zhong", false, true},
      {"Hauptstraße 5, Næss ﬁ", "strasse", false, true},
      {"Hauptstraße 5, Næss ﬁ", "naess", false, true},
      {"Hauptstraße 5, Næss ﬁ", "fi", false, true},
      {"bad \xC3 byte \xFF Юрчук", "yurchuk", false, true},
      {"plain ASCII", "ascii", false, true},
      {"plain ASCII", "ASCII x", true, true},
      {"plain ASCII", "zzz", false, false},
      {"عبد اللطيف", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " / " + c.typed);
    const auto want = HitInWholeKeys(c.line, c.typed, c.shrink);
    EXPECT_EQ(want.first < want.second, c.found);
    EXPECT_EQ(RowKeys(c.line).Hit(c.typed, c.shrink), want);
    // Asked again, as the next redraw asks: the same.
    EXPECT_EQ(RowKeys(c.line).Hit(c.typed, c.shrink), want);
  }
  const auto tanaka = HitInWholeKeys("田中 学", "tanaka", false);
  if (tanaka.first == tanaka.second) GTEST_SKIP() << "no kanji dictionary";
  EXPECT_EQ(RowKeys("田中 学").Hit("Tanaka", false), tanaka);
}

size_t HeapInUse() {
  const struct mallinfo2 m = ::mallinfo2();
  return m.uordblks + m.hblkhd;
}

struct RowKeysDrawTest : ::testing::Test {
  test::HeadlessConsole h;
  Console& con = h.con;
  std::string saved = std::setlocale(LC_CTYPE, nullptr);
  RowKeysDrawTest() {
    con.SetColors(15, 1);
    con.ClearScreen();
  }
  ~RowKeysDrawTest() override { std::setlocale(LC_CTYPE, saved.c_str()); }

  // Draws the line on row 1 with F2's text typed, its record the import's romanization.
  void Draw(const std::string& written, std::string record, const std::string& typed) {
    record.resize(kRecordLength, ' ');
    const Query q(typed);
    Highlights lights{q.Compared(), {}, {}};
    lights.searchTyped = typed;
    lights.viewAsWritten = true;
    con.MoveCursor(1, 1);
    DrawRecordHighlighted(con, record, lights, written);
  }
  // The columns of row 1 in F2's colour, as "from-to" runs.
  std::string Highlighted() {
    std::string s;
    for (int c = 1; c <= kCols; ++c) {
      if (Fg(con, 1, c) != kSearchTextFg || (c > 1 && Fg(con, 1, c - 1) == kSearchTextFg)) continue;
      int e = c;
      while (e < kCols && Fg(con, 1, e + 1) == kSearchTextFg) ++e;
      s += (s.empty() ? "" : " ") + std::to_string(c) + "-" + std::to_string(e);
    }
    return s;
  }
};

// A hit on a spelling alone, or in the record, is shown on the word as written, while the
// romanizers and the kanji dictionary stay out of this process: they are the helper's. A thread of
// its own, so that no romanizer made by another test of this process serves it.
TEST_F(RowKeysDrawTest, ASpellingHitIsShownWithoutARomanizerInTheDrawingProcess) {
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
  std::thread([&] {
    UseRomanizationRules(kRomanizationRules);
    UseKanjiDictionaries();
    const size_t before = HeapInUse();
    Draw("NAME: Григорий Кудряшов", "NAME: Grigorij Kudrasov", "Kudryashov");
    EXPECT_EQ(Highlighted(), "16-23");
    Draw("NAME: Григорий Кудряшов", "NAME: Grigorij Kudrasov", "Grigoriy");
    EXPECT_EQ(Highlighted(), "7-14");
    Draw("田中 学", "tian zhong xue", "tanaka manabu");
    const std::string tanaka = Highlighted();
    EXPECT_TRUE(tanaka == "1-7" || tanaka.empty()) << tanaka;  // empty: no dictionary
    Draw("田中 学", "tian zhong xue", "Zhong");
    EXPECT_EQ(Highlighted(), "1-4");  // a spelling stands for its whole word
    // Hits in the record, shown on the words as written that the import romanized.
    Draw("  محمد رضایی 30", "  mhmd rdayy 30", "rdayy");
    EXPECT_EQ(Highlighted(), "8-12");
    Draw("  김민지 40", "  gimminji 40", "minji");
    EXPECT_EQ(Highlighted(), "3-8");
    EXPECT_FALSE(RomanizationOpened());
    EXPECT_FALSE(KanjiDictionaryOpened());
    // Making the transliterators alone takes megabytes; the answers kept are a few kilobytes.
    EXPECT_LT(HeapInUse() - before, size_t(256) << 10);
  }).join();
}

// The helpers started by this thread.
std::vector<pid_t> Children() {
  std::ifstream in("/proc/self/task/" + std::to_string(::syscall(SYS_gettid)) + "/children");
  std::vector<pid_t> out;
  for (pid_t p; in >> p;) out.push_back(p);
  return out;
}

TEST_F(RowKeysDrawTest, AfterTheHelperGoesASpellingHitAloneIsNotShown) {
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
  std::thread([&] {
    Draw("NAME: Григорий Кудряшов", "NAME: Grigorij Kudrasov", "Kudryashov");
    EXPECT_EQ(Highlighted(), "16-23");
    const std::vector<pid_t> helpers = Children();
    ASSERT_EQ(helpers.size(), 1u);
    ::kill(helpers[0], SIGKILL);
    Draw("Юрчук Олена", "Urcuk Olena", "Yurchuk");
    EXPECT_EQ(Highlighted(), "");
    Draw("Юрчук Олена", "Urcuk Olena", "олена");
    EXPECT_EQ(Highlighted(), "7-11");
    // A hit in the record is still shown, romanized here.
    Draw("  محمد رضایی 30", "  mhmd rdayy 30", "rdayy");
    EXPECT_EQ(Highlighted(), "8-12");
    // No other is started.
    Draw("Іван Петренко", "Ivan Petrenko", "Petrenko");
    EXPECT_TRUE(Children().empty());
  }).join();
}

}  // namespace
}  // namespace ravelo
