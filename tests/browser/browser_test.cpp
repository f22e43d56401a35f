/*
 * Runs the browser on a headless console with scripted keys and record files written to a
 * temporary directory, then checks the screen it leaves behind: text, colours, counter, and how
 * often the keyboard was flushed. Most tests go through the intro and the whole key loop until a
 * key leaves it; the test of a file cut short hands its keys to the dispatcher directly. The
 * records carry their own number as text, so a row shows at once which record it holds. Tests that
 * need several runs build a new console for each, but share the fixture's two term sets between
 * them.
 */
#include "browser/browser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "browser/key_loop.h"
#include "browser/render.h"
#include "console/keys.h"
#include "driver/animations.h"
#include "support/screen_helpers.h"

namespace ravelo {
namespace {

using test::Bg;
using test::Fg;
using test::RowText;

// The browser as the program starts it: right after the intro.
void StartBrowser(Console& con, TermSet& orTerms, TermSet& andTerms) {
  IntroAnimation(con, 0.001f);
  Browser(con, 0.001f, orTerms, andTerms);
}

// Builds n records of 80 bytes with no line ends between them, so record i starts at byte (i - 1)
// * 80.
std::string Lines(int n) {
  std::string bytes;
  bytes.reserve(size_t(n) * 80);
  for (int i = 1; i <= n; ++i) {
    std::string r = "line " + std::to_string(i);
    r.resize(80, ' ');
    bytes += r;
  }
  return bytes;
}

// The member h comes before con because con is a reference into it. Consoles made inside a test
// are separate from h, while the term sets are the same ones throughout that test.
struct BrowserKeysTest : ::testing::Test {
  test::HeadlessConsole h;
  Console& con = h.con;
  TermSet orTerms, andTerms;

  // Queues the whole script before the browser starts and returns once the browser does, so each
  // script here holds an Esc or a q.
  void Run(std::initializer_list<std::string> keys) {
    h.keys.Keys(keys);
    StartBrowser(con, orTerms, andTerms);
  }
  // The record on row 23 by its text, and BottomLine by the counter.
  std::string Bottom() { return RowText(con, 23, 1, 12); }
  // Reads columns 1 to 8 only; stol skips the leading blank and stops at the blank after the
  // digits. Counters of more than seven digits do not fit and have to be compared as text.
  long Counter() { return std::stol(RowText(con, 24, 1, 8)); }
};

TEST_F(BrowserKeysTest, FirstViewShowsRecordsStatusRowsAndTheClock) {
  std::string bytes = Lines(100);
  // Byte 90 is offset 10 of record 2, which shows on row 2 from column 11 to 13. Replacing three
  // bytes by three keeps all later records aligned.
  bytes.replace(80 + 10, 3, "@#$");  // highlighted by a redraw, not by the first view
  h.dir.Write("RAVELO-D.RND", bytes);
  // The empty string is a poll that finds no key, so the browser goes round its wait once before
  // Esc ends it.
  Run({"", key::kEsc});
  for (int row = 1; row <= 23; ++row)
    EXPECT_EQ(RowText(con, row, 1, 8), ("line " + std::to_string(row) + "   ").substr(0, 8));
  for (int c = 1; c <= 80; ++c) {
    EXPECT_EQ(Fg(con, 2, c), 15) << c;
    EXPECT_EQ(Bg(con, 2, c), 1) << c;
  }
  EXPECT_EQ(RowText(con, 24, 1, 4), " 23 ");
  EXPECT_EQ(RowText(con, 24, 10, 15), " [F1] ");
  EXPECT_EQ(RowText(con, 25, 1, 8), "10:00:00");
  EXPECT_EQ(RowText(con, 25, 49, 77), " Wednesday  23 December 2026 ");
  EXPECT_EQ(h.keys.flushes, 0);                   // the first view keeps the type-ahead
  EXPECT_THROW(con.FileLength(1), ConsoleError);  // Esc closed the file

  // Any key other than Esc redraws, now with the highlights.
  test::HeadlessConsole run;
  run.dir.Write("RAVELO-D.RND", bytes);
  run.keys.Keys({"x", key::kEsc});
  StartBrowser(run.con, orTerms, andTerms);
  EXPECT_EQ(RowText(run.con, 2, 11, 13), "@#$");
  EXPECT_EQ(Fg(run.con, 2, 11), 13);
  // A redraw flushes the keyboard once for each of its 23 rows, so 23 means exactly one redraw:
  // the x caused it and Esc added none.
  EXPECT_EQ(run.keys.flushes, 23);
}

// The expected bottoms follow from a page of 23 rows and a last record of 100. End and Page Up
// give 77, from where 23 records follow and Page Down reaches 100; one line further down, at 78,
// only 22 follow and Page Down moves a single line to 79. Down goes one record past the end, to
// 101, and stays there; Page Up from 101 counts from 100 and gives 77.
TEST_F(BrowserKeysTest, MovesKeepTheViewOnTheFile) {
  h.dir.Write("RAVELO-D.RND", Lines(100));  // LastRecord 100
  const std::string up = key::kUp, down = key::kDown, pgUp = key::kPageUp, pgDn = key::kPageDown,
                    home = key::kHome, end = key::kEnd;
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    long bottom;
  } cases[] = {
      {"Up on page 1", {up}, 23},
      {"Page Up on page 1", {pgUp}, 23},
      {"Home on page 1", {home}, 23},
      {"Down", {down, down}, 25},
      {"Home", {down, down, home}, 23},
      {"End", {end}, 100},
      {"Page Down", {pgDn}, 46},
      {"Page Up", {pgDn, pgDn, pgUp}, 46},
      {"Down past the end", {end, down}, 101},
      {"Down stays past the end", {end, down, down, down}, 101},
      {"Up back from past the end", {end, down, down, up}, 100},
      {"Page Down with 23 following", {end, pgUp, pgDn}, 100},
      {"Page Down with 22 following", {end, pgUp, down, pgDn}, 79},
      {"Page Down at LastRecord", {end, pgDn}, 100},
      {"Page Up from past the end", {end, down, pgUp}, 77},
      {"Enter before any search", {down, key::kEnter}, 24},
      // The keys of less.
      {"j k", {"j", "j", "j", "k"}, 25},
      {"G g", {"G", "g"}, 23},
      {"space b", {" ", " ", "b"}, 46},
      {"G j past the end", {"G", "j"}, 101},
      {"n before any search", {"j", "n"}, 24},
  };
  // Each case gets its own console and file, so no position carries over. The shared term sets
  // stay empty because no case searches, which the cases before any search depend on.
  for (const auto& c : cases) {
    test::HeadlessConsole run;
    run.dir.Write("RAVELO-D.RND", Lines(100));
    for (const auto& k : c.keys) run.keys.Keys({k});
    run.keys.Keys({key::kEsc});
    StartBrowser(run.con, orTerms, andTerms);
    EXPECT_EQ(std::stol(RowText(run.con, 24, 1, 8)), c.bottom) << c.what;
    const std::string row23 = c.bottom > 100 ? "" : "line " + std::to_string(c.bottom);
    EXPECT_EQ(RowText(run.con, 23, 1, 10), (row23 + "          ").substr(0, 10)) << c.what;
    // Keys that cannot move the view redraw it too: Down, Down, Home gives 69 flushes. The closing
    // Esc is not in c.keys and draws nothing.
    EXPECT_EQ(run.keys.flushes, 23 * int(c.keys.size())) << c.what << ": one redraw a key";
  }
}

TEST_F(BrowserKeysTest, PastTheEndRowIsBlankAndUnhighlighted) {
  h.dir.Write("RAVELO-D.RND", Lines(100));
  Run({key::kEnd, key::kDown, key::kEsc});
  EXPECT_EQ(Counter(), 101);
  EXPECT_EQ(RowText(con, 22, 1, 8), "line 100");
  EXPECT_EQ(RowText(con, 23), std::string(80, ' '));
  // 0x1f is foreground 15 on background 1, the plain view colours, expected on blank cells as
  // well.
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(con.ReadCellAttribute(23, c), 0x1f) << c;
}

TEST_F(BrowserKeysTest, DialogKeysInEitherCaseOpenTheirDialogs) {
  // The Down after the key goes to the dialog, not to the view (the help scrolls, the search
  // prompt ignores it, the multi-search menu rings); Enter then leaves the dialog.
  for (const std::string& k :
       {key::kF1, std::string("h"), std::string("H"), key::kF2, std::string("s"), std::string("S"),
        key::kF5, std::string("m"), std::string("M"), std::string("/")}) {
    test::HeadlessConsole run;
    run.dir.Write("RAVELO-D.RND", Lines(100));
    run.keys.Keys({k, key::kDown, key::kEnter, key::kEsc});
    ASSERT_NO_THROW(StartBrowser(run.con, orTerms, andTerms)) << k;
    // An empty script shows that the dialog took Down and Enter and the browser took Esc. Had the
    // key opened nothing, Down would have moved the view and the counter below would read 24.
    EXPECT_TRUE(run.keys.script.empty()) << k;
    EXPECT_EQ(std::stol(RowText(run.con, 24, 1, 8)), 23) << k;
    EXPECT_EQ(RowText(run.con, 1, 1, 7), "line 1 ") << k;
    EXPECT_EQ(RowText(run.con, 24, 10, 15), " [F1] ") << k;
    EXPECT_EQ(Fg(run.con, 1, 1), 15) << k;
    EXPECT_EQ(Bg(run.con, 1, 1), 1) << k;
    EXPECT_GE(run.keys.flushes, 23) << k << ": the view was redrawn";
  }
}

TEST_F(BrowserKeysTest, QLeavesAndCtrlLRepaintsTheSameView) {
  h.dir.Write("RAVELO-D.RND", Lines(100));
  Run({key::kDown, key::kCtrlL, "q", key::kDown});
  EXPECT_EQ(h.keys.repaints, 1);
  // Down moved the view from 23 to 24, and the repaint must neither move it further nor send it
  // back.
  EXPECT_EQ(Counter(), 24);
  EXPECT_EQ(RowText(con, 23, 1, 8), "line 24 ");
  EXPECT_EQ(h.keys.script.size(), 1u);            // q left: the Down after it was never read
  EXPECT_THROW(con.FileLength(1), ConsoleError);  // and closed the file, as Esc does
}

TEST_F(BrowserKeysTest, RedrawAfterTheDateErrorStartsInTheViewColours) {
  h.dir.Write("RAVELO-D.RND", Lines(100));
  // The date is past 2080 while waiting for the first key; from the next second on it is an odd
  // second of a good date, so nothing prints over the redraw afterwards.
  for (int i = 0; i < 5; ++i) h.keys.timeReadings.push_back({2081, 1, 1, 10, 0, 0, 0});
  h.keys.timeReadings.push_back({2026, 12, 23, 10, 0, 1, 0});  // and stays
  Run({"", key::kDown, key::kEsc});
  // The clock in colour 12 shows that the date error's colour was still in force when the redraw
  // came. The rows below must be 15 on 1 all the same, so the redraw has to set its own colours.
  EXPECT_EQ(Fg(con, 25, 1), 12);  // the clock after the error text
  EXPECT_EQ(RowText(con, 1, 1, 7), "line 2 ");
  EXPECT_EQ(Fg(con, 1, 1), 15);
  EXPECT_EQ(Bg(con, 1, 1), 1);
}

TEST_F(BrowserKeysTest, AHundredThousandLinesBrowseToTheirEnd) {
  h.dir.Write("RAVELO-D.RND", Lines(100000));
  Run({key::kEnd, key::kDown, key::kDown, key::kPageUp, key::kEsc});
  // The first Down reaches 100001 and the second stays there; Page Up then counts from the last
  // record, 100000.
  EXPECT_EQ(Counter(), 100000 - 23);
  EXPECT_EQ(Bottom(), "line 99977  ");
  EXPECT_EQ(RowText(con, 24, 1, 8), " 99977  ");

  test::HeadlessConsole run;
  run.dir.Write("RAVELO-D.RND", Lines(100000));
  run.keys.Keys({key::kEnd, key::kEsc});
  StartBrowser(run.con, orTerms, andTerms);
  // Six digits with a blank on either side fill the eight columns exactly.
  EXPECT_EQ(RowText(run.con, 24, 1, 8), " 100000 ");
  EXPECT_EQ(RowText(run.con, 23, 1, 11), "line 100000");
}

// A sparse record file of 2^31 + 12 records: record numbers past 2^31 - 1 move, draw, count
// and search as small ones do.
TEST_F(BrowserKeysTest, RecordNumbersPastTwoToTheThirtyFirst) {
  constexpr int64_t kLast = 2147483660;
  // The map keeps its keys in order, so begin() is the lowest record, where the written tail
  // starts. Records between the entries are written as blanks.
  const std::map<int64_t, std::string> tail = {{2147483645, "NAME: Before"},
                                               {2147483650, "NAME: Okapi Person"},
                                               {2147483651, "TEACHING: okapi studies"},
                                               {2147483655, "NAME: Last Person"},
                                               {kLast, "the end"}};
  auto writeFile = [&](const test::TempDir& dir) {
    const std::filesystem::path file = dir.path() / "RAVELO-D.RND";
    dir.Write("RAVELO-D.RND", Lines(100));
    // Stretches the file to just before record 2147483645 without writing the gap, about 172 GB in
    // length, which takes little disk space where the file system keeps holes. The multiplication
    // has to be done in 64 bits. Only the 16 records from there to kLast are then appended.
    std::filesystem::resize_file(file, uintmax_t(tail.begin()->first - 1) * 80);
    std::ofstream out(file, std::ios::binary | std::ios::app);
    for (int64_t r = tail.begin()->first; r <= kLast; ++r) {
      std::string record = tail.count(r) ? tail.at(r) : "";
      record.resize(80, ' ');
      out << record;
    }
  };
  // End and Page Up put the bottom on 2147483637 before the search, 13 records short of the first
  // hit at 2147483650.
  const std::string okapi[] = {key::kEnd, key::kPageUp, key::kF2, "o",        "k",
                               "a",       "p",          "i",      key::kEnter};
  auto with = [&](std::initializer_list<std::string> more) {
    std::vector<std::string> keys(std::begin(okapi), std::end(okapi));
    keys.insert(keys.end(), more);
    return keys;
  };
  const std::string down = key::kDown;
  // The F5 case puts record 2147483650 on row 1, so the bottom is 22 further, at 2147483672. That
  // lies past the last record and is not pulled back, hence the empty row 23.
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    int64_t bottom;
    const char* row23;
  } cases[] = {
      {"End", {key::kEnd}, kLast, "the end"},
      {"End, Down past the end", {key::kEnd, down, down}, kLast + 1, ""},
      {"End, Page Up", {key::kEnd, key::kPageUp}, kLast - 23, ""},
      {"F2 finds a record past 2^31", with({}), 2147483650, "NAME: Okapi Person"},
      {"Enter finds the next", with({key::kEnter}), 2147483651, "TEACHING: okapi studies"},
      {"Downs across 2^31 - 1", with({down, down, down, down, down, down, down, down}), 2147483658,
       ""},
      {"F5 places the entry on the top row",
       {key::kEnd, key::kPageUp, key::kF5, "1", "o", "k", "a", "p", "i", key::kEnter, key::kEnter},
       2147483650 + 22,
       ""},
      {"Home after all that", with({key::kHome}), 23, "line 23"},
  };
  for (const auto& c : cases) {
    test::HeadlessConsole run;
    writeFile(run.dir);
    for (const auto& k : c.keys) run.keys.Keys({k});
    run.keys.Keys({key::kEsc});
    StartBrowser(run.con, orTerms, andTerms);
    // Compared as text over its full width, since ten digits and two blanks take 12 columns and
    // Counter() reads only eight.
    const std::string counter = " " + std::to_string(c.bottom) + " ";
    EXPECT_EQ(RowText(run.con, 24, 1, int(counter.size())), counter) << c.what;
    EXPECT_EQ(RowText(run.con, 23).substr(0, 30), (c.row23 + std::string(30, ' ')).substr(0, 30))
        << c.what;
  }
  // A shorter counter after a long one leaves the menu whole.
  test::HeadlessConsole run;
  writeFile(run.dir);
  run.keys.Keys({key::kEnd, key::kHome, key::kEsc});
  StartBrowser(run.con, orTerms, andTerms);
  // The long counter ran over column 10, where the menu begins, so going Home has to bring back
  // the menu's text and, below, its background.
  EXPECT_EQ(RowText(run.con, 24, 1, 20), " 23       [F1] HELP ");
  EXPECT_EQ(Bg(run.con, 24, 10), 2);

  test::HeadlessConsole save;
  writeFile(save.dir);
  for (const auto& k : with({key::kEnter, key::kF10, key::kEsc})) save.keys.Keys({k});
  StartBrowser(save.con, orTerms, andTerms);
  // F10 is pressed on the second hit, record 2147483651, yet the entry is saved from its NAME line
  // on. The three empty lines match the blank records 2147483652 to 2147483654, before the next
  // NAME. Trailing blanks are dropped and lines end in CR LF.
  EXPECT_EQ(save.dir.Read("OUTPUT"),
            "NAME: Okapi Person\r\nTEACHING: okapi studies\r\n\r\n\r\n\r\n");
}

// A record file cut below a page by another program while it is browsed: every key keeps the
// first page, the rows past the end empty, and F10 on an empty file creates nothing.
TEST_F(BrowserKeysTest, AFileCutBelowAPageKeepsTheFirstPage) {
  struct Case {
    const char* what;
    std::string key;
    std::vector<std::string> dialogKeys;
  } cases[] = {
      {"Page Up", key::kPageUp, {}},
      {"Up", key::kUp, {}},
      {"Down", key::kDown, {}},
      {"Home", key::kHome, {}},
      {"Page Down", key::kPageDown, {}},
      {"F1, Enter", key::kF1, {key::kEnter}},
      {"F10", key::kF10, {}},
      {"a failed F2", key::kF2, {"z", "z", key::kEnter}},
      {"Enter after it", key::kEnter, {}},
  };
  for (int records : {5, 0}) {
    test::HeadlessConsole run;
    run.dir.Write("RAVELO-D.RND", Lines(records));
    // The file is opened and the view filled in by hand because Browser would turn away the file
    // of 0 records with its empty-directory screen.
    run.con.OpenRecordFile("RAVELO-D.RND", kRecordFile, kRecordLength);
    BrowserView v(orTerms, andTerms);
    v.lastRecord = 100;  // as it was before the cut
    v.bottomLine = kFirstBottomLine;
    RedrawView(run.con, v.bottomLine, {});
    // The cases share one view and run in this order: the last Enter follows the failed F2 and
    // repeats that search.
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(records) + " records, " + c.what);
      for (const auto& k : c.dialogKeys) run.keys.Keys({k});
      ASSERT_NO_THROW(DispatchKey(run.con, v, c.key, 0.001f));
      EXPECT_TRUE(run.keys.script.empty());
      EXPECT_EQ(v.bottomLine, kFirstBottomLine);
      EXPECT_EQ(RowText(run.con, 24, 1, 4), " 23 ");
      for (int row = 1; row <= 23; ++row) {
        const std::string shown = row <= records ? "line " + std::to_string(row) : "";
        EXPECT_EQ(RowText(run.con, row, 1, 10), (shown + "          ").substr(0, 10)) << row;
      }
    }
    // With 5 records F10 has something to save and creates OUTPUT; with none it must leave the
    // directory as it was.
    EXPECT_EQ(run.dir.Names().count("OUTPUT"), records > 0 ? 1u : 0u);
  }
}

// Only a record file without one whole record has nothing to show; its screen says so.
TEST_F(BrowserKeysTest, ARecordFileWithoutAWholeRecordGetsTheEmptyDirectoryScreen) {
  // 79 bytes is one short of a record, so it counts as empty just like a file of length 0.
  for (size_t bytes : {size_t(0), size_t(79)}) {
    SCOPED_TRACE(bytes);
    test::HeadlessConsole run;
    run.dir.Write("RAVELO-D.RND", std::string(bytes, 'x'));
    // The letters are echoed after the prompt and do not end it; only Enter returns.
    run.keys.Keys({"a", "b", key::kEnter});
    IntroAnimation(run.con, 0.001f);
    EXPECT_EQ(Browser(run.con, 0.001f, orTerms, andTerms), BrowseResult::kEmpty);
    EXPECT_EQ(RowText(run.con, 1, 1, 22), "THE DIRECTORY IS EMPTY");
    EXPECT_EQ(Fg(run.con, 1, 1), 14);
    EXPECT_EQ(Bg(run.con, 1, 1), 1);
    EXPECT_EQ(RowText(run.con, 2), std::string(80, ' '));
    EXPECT_EQ(RowText(run.con, 3, 1, 12), "RAVELO-D.RND");
    EXPECT_EQ(Fg(run.con, 3, 1), 15);
    EXPECT_EQ(RowText(run.con, 8), std::string(80, ' '));
    EXPECT_EQ(RowText(run.con, 9, 1, 23), "HIT ENTER TO RETURN? ab");
    EXPECT_TRUE(run.keys.script.empty());
    EXPECT_EQ(RowText(run.con, 24), std::string(80, ' '));  // no status rows
    EXPECT_THROW(run.con.FileLength(1), ConsoleError);
  }
}

// Any directory with a record is browsed, a small team's too: the view shows its lines and empty
// records below them, and End and Page Down keep the first page.
TEST_F(BrowserKeysTest, SmallDirectoriesAreBrowsed) {
  struct Case {
    size_t bytes;
    int64_t afterEnd;
    const char* bottom;
  };
  // 80 and 400 bytes hold 1 and 5 records, less than a page, so the bottom stays at 23 after End
  // and Page Down. 4960 bytes are exactly 62 records; 5000 and 5001 leave 40 and 41 bytes over,
  // which do not count as a record.
  for (const Case& c : {Case{80, 23, ""}, Case{5 * 80, 23, ""}, Case{62 * 80, 62, "line 62"},
                        Case{5000, 62, "line 62"}, Case{5001, 62, "line 62"}}) {
    SCOPED_TRACE(c.bytes);
    test::HeadlessConsole run;
    std::string bytes = Lines(62);
    // Cuts the 62 records down to the wanted size or pads them with an unfinished record of x,
    // which must never show as a row.
    bytes.resize(c.bytes, 'x');
    run.dir.Write("RAVELO-D.RND", bytes);
    run.keys.Keys({key::kEnd, key::kPageDown, key::kEsc});
    IntroAnimation(run.con, 0.001f);
    EXPECT_EQ(Browser(run.con, 0.001f, orTerms, andTerms), BrowseResult::kBrowsed);
    EXPECT_EQ(RowText(run.con, 24, 1, 4), c.afterEnd == 23 ? " 23 " : " 62 ");
    EXPECT_EQ(RowText(run.con, 23, 1, 7), (std::string(c.bottom) + "       ").substr(0, 7));
    if (c.afterEnd == 23) {
      const int shown = int(c.bytes / 80);
      EXPECT_EQ(RowText(run.con, 1, 1, 7), "line 1 ");
      EXPECT_EQ(RowText(run.con, shown, 1, 7),
                ("line " + std::to_string(shown) + " ").substr(0, 7));
      // The row right after the last record is blank, so nothing is repeated or left over below a
      // short directory.
      EXPECT_EQ(RowText(run.con, shown + 1), std::string(80, ' '));
    }
  }
}

}  // namespace
}  // namespace ravelo
