/*
 * Turns a constant table of indents and texts into the fixed-width lines that HelpViewer scrolls
 * through. The table's order is the reading order, and HelpLines walks it once per call, keeping
 * nothing between calls. HelpViewer draws its first page without checking the count, so the table
 * must hold at least as many rows as the window shows. It also colours a "[...]" span only when
 * both brackets stand in one row, and takes the bracket's byte position as its screen column, so
 * the texts must stay at one byte per character.
 */
#include "help/help_lines.h"

#include <array>
#include <iterator>
#include <string_view>

namespace ravelo {

namespace {

// One line of the help text: its text after indent blanks.
struct HelpRow {
  // Must not be negative: HelpLines casts it to size_t, where -1 would become a huge length and
  // make the string constructor throw. The text is a view that owns nothing, so it has to point at
  // characters that live as long as the program, as string literals do.
  int indent;
  std::string_view text;
};

// A rule of double horizontal lines across the window.
constexpr std::array<char, kHelpLineWidth> kRuleChars = [] {
  // The braces give the array a value at once, which a lambda evaluated at compile time needs
  // before C++20.
  std::array<char, kHelpLineWidth> a{};
  // Where char is signed the element holds -51, but the byte is still 0xCD, the same as 205
  // unsigned.
  a.fill(char(205));
  return a;
}();
// The length is passed because the array has no terminating zero to stop at. The view points into
// kRuleChars, whose static storage keeps it valid for every row that uses the rule. With indent 0
// it fills the whole width, so the padding in HelpLines adds nothing to it.
constexpr HelpRow kRule{0, std::string_view(kRuleChars.data(), kRuleChars.size())};

// Code page 437 text: \x18 and \x19 are the arrows up and down.
constexpr HelpRow kText[] = {
    // The keys.
    {22, "*  HELP  *"},
    {0, ""},
    {1, "Scrolling Keys:"},
    {3, "[\x18] [\x19] to scroll one line at a time up or down."},
    {0, ""},
    {3, "[Page Up] [Page Down] scrolls a page (23 lines) up"},
    {24, "or down."},
    {3, "[Home] to go to the start of the database."},
    {0, ""},
    {3, "[End] to go to the end of the database."},
    {0, ""},
    {3, "[F1] for this help. Scrolling keys work similarly."},
    {0, ""},
    {3, "[F2] to search for a text string in the database,"},
    {8, "but only line by line. If the text string is"},
    {8, "found in the database, then the appropriate"},
    {8, "area is displayed and the text string is shown"},
    {8, "in purple at the bottom of the screen."},
    {0, ""},
    {3, "[Enter] will continue the search for the same text"},
    {11, "string. The search continues to the end of"},
    {11, "the database and then begins again at the"},
    {11, "top of the database until returning to the"},
    {11, "current position. If the text is still not"},
    {11, "found by then, a message is displayed that"},
    {11, "\"No text string was found...\""},
    {11, "To clear the search text string just press"},
    {11, "[Enter] only."},
    {0, ""},
    {3, "[F5] performs a Multiple search for several text"},
    {8, "strings with various logical combinations. A"},
    {8, "menu is shown with 4 possible choices:"},
    {8, "[1] word1 OR word2 OR word3 etc."},
    {8, "[2] word1 AND word2 AND word3 etc."},
    {8, "[3] (word1 AND word2) AND (word3 OR word4)"},
    {8, "[4] (word1 AND word2) OR (word2 OR word4)"},
    {8, "Depending on the choice, you must begin to"},
    {8, "enter text strings to search for. Up to 20"},
    {8, "text strings can be entered and when done you"},
    {8, "hit [Enter] again (blank)."},
    {8, "Text strings that are found are highlighted"},
    {8, "(red for AND, green for OR)."},
    {8, "Scrolling may be necessary to view all the"},
    {8, "appropriate text in the database."},
    {0, ""},
    {3, "[Enter] will continue the search as above. Clearing"},
    {8, "the search strings is done by pressing [1] and"},
    {8, "then [Enter] [Enter]."},
    {0, ""},
    {3, "[F10] saves text from the database from a NAME: to"},
    {9, "the next NAME: (with the current position in"},
    {9, "the database in between these NAMES). The"},
    {9, "text is saved in the file called:   OUTPUT"},
    {9, "This file is always appended (in other words,"},
    {9, "saved text is added at the end of any exist-"},
    {9, "ing text). You must delete this file in DOS"},
    {9, "if you want to start new (copy the old file"},
    {9, "to a new name if you want the previous text)."},
    {0, ""},
    {3, "[&] shows only the entries holding a text string,"},
    {7, "whole and in the order of the database. While"},
    {7, "the text is typed, the number of entries that"},
    {7, "hold it is shown. All keys work within the"},
    {7, "entries shown, and [F2], [F5], [Enter] and [N]"},
    {7, "find only what they hold. [&] again narrows"},
    {7, "the view; [&] with [Enter] only, or [Esc],"},
    {7, "shows the whole database again."},
    {0, ""},
    {3, "[N] goes back to the previous place the last"},
    {7, "search found, wrapping round the database"},
    {7, "as [Enter] does forward."},
    {0, ""},
    {3, "[\x18] [\x19] at a search prompt bring back the text"},
    {11, "strings typed before, newest first."},
    {0, ""},
    // The directory's text file.
    {1, "* * * * *  Notes on the database  * * * * * * * * * *"},
    {3, "There is no limit to the number of lines below each"},
    {3, "label (e.g. NAME:). Labels should be at left of"},
    {3, "line and all CAPITALS with a colon (see below)."},
    {3, "The database is a text file of lines of no more"},
    {3, "than 80 characters wide with the following"},
    {3, "structure:"},
    {0, ""},
    {0, "NAME:"},
    {0, "some name"},
    {0, "ADDRESS:"},
    {0, "some address..."},
    {0, "etc..."},
    {0, "etc..."},
    {0, "telephone: 040-?"},
    {0, "Fax: 040-?"},
    {0, "e-mail: someone@example.org"},
    {0, "EDUCATION:"},
    {0, "B.S. - University of such and such"},
    {0, "Ph.D. - University of so and so"},
    {0, "DUTIES:"},
    {0, "work responsibilities etc."},
    {0, "RESEARCH:"},
    {0, "research interests, special knowledge and skills..."},
    {0, "TEACHING:"},
    {0, "courses, subject areas that you might like to give"},
    {0, "lectures on, teaching experience..."},
    {0, "seasonal availability for teaching..."},
    {0, ""},
    {3, "[Esc] to Exit the program."},
    // Installing under Windows.
    kRule,
    {0, ""},
    {1, "NOTES ON WINDOWS INSTALLATION:"},
    {1, "The complete instructions on"},
    {1, "How to install RAVELO.EXE in Windows"},
    {1, "(Use [Alt]+[Tab] to toggle between this window and"},
    {1, "the window used below)"},
    {0, ""},
    {1, "start Windows"},
    {1, "1a) if you already have a program group skip steps 2"},
    {6, "to 9"},
    {1, "2) click on \"File\" under Program Manager"},
    {1, "3) click on \"New...\""},
    {1, "4) \"New Program Object\" window is shown"},
    {1, "5) click on \"Program Group\""},
    {1, "6) \"Program Group Properties\" window is shown"},
    {1, "7) Enter \"ORB-DATA\" (or something similar) in"},
    {4, "\"Description:\" input line"},
    {1, "8) Enter \"ORB-DATA\" (or something similar) in \"Group"},
    {4, "File:\" input line"},
    {1, "9) click \"OK\""},
    {1, "10) click on \"File\" under Program Manager"},
    {1, "11) click on \"New...\""},
    {1, "12) \"New Program Object\" window is shown"},
    {1, "13) click on \"Program item\" (should be there"},
    {5, "already)"},
    {1, "14) click \"OK\""},
    {1, "15) \"Program Item Properties\" window is shown"},
    {1, "16) Enter \"RAVELO.EXE\" on the \"Description:\" input"},
    {5, "line"},
    {1, "17) Enter \"c:\\database\\ravelo.exe\" on the \"Command"},
    {5, "Line:\" input (this assumes you have copy of"},
    {5, "RAVELO.EXE in a directory called C:\\DATABASE)"},
    {5, "(another name is ok)"},
    {1, "18) Enter \"c:\\database\" on the \"Working Directory:\""},
    {5, "input line (RAVELO.EXE and any associated files"},
    {5, "must be in this directory)."},
    {1, "19) click on \"Change Icon...\""},
    {1, "20) click on a nice icon (using scroll bars), click"},
    {5, "\"OK\" to select"},
    {1, "21) click \"OK\" on \"Program Item Properties\" window"},
    {1, "22) use mouse to size and move Program Group box to"},
    {5, "desired place"},
    {1, "23) click on \"Options\" and check \"Save Settings on"},
    {5, "Exit\""},
    {1, "24) Exit Windows, then start Windows and uncheck"},
    {5, "\"Save Settings on Exit\" (this will keep your"},
    {5, "system stable and the boxes in the right places)"},
    {0, ""},
    kRule,
    // Thanks and the maintainers.
    {1, "Thanks to everyone who has sent corrections, entries"},
    {1, "and ideas for this directory browser, and to the"},
    {1, "testers who tried each release on their own machines"},
    {1, "before it was shared more widely."},
    {1, "Our software for internal use is on the Internet:"},
    {1, "https://ravelo.example.org/"},
    {0, ""},
    {1, "General software is available on the Internet at:"},
    {1, "https://software.example.org/"},
    kRule,
    {1, "Copyright (c) the ravelo maintainers; free to share."},
    {1, "The ravelo maintainers"},
    {1, "Directory tools team"},
    {1, "The ravelo project"},
    {1, "00000 Example Town"},
    {0, ""},
    {1, "e-mail: maintainers@ravelo.example.org"},
};

}  // namespace

// The caller owns the lines and may keep them as long as it likes, since they are copies of the
// table's text. HelpViewer calls this once on opening and holds the result until it returns; line
// n is at element n - 1, which is how its top line becomes an index.
std::vector<std::string> HelpLines() {
  std::vector<std::string> lines;
  // The count comes from the array itself, blank rows and rules included, so a row added to kText
  // needs no number changed here.
  lines.reserve(std::size(kText));
  for (const HelpRow& row : kText) {
    // Parentheses are needed: they choose the constructor taking a count and a character, while
    // braces would choose the one taking a list of characters. An indent of 0 gives an empty
    // string to start from.
    std::string line(size_t(row.indent), ' ');
    line += row.text;
    // Fills up or cuts to the exact width. The title has indent 22 and 10 characters, so its 32
    // grow by 23 blanks to 55; a row of 0 and "" becomes 55 blanks. When the window scrolls, those
    // blanks paint over what a longer line left in the same row. A row whose indent and text
    // together passed 55 would lose its end without any error, so longer text has to go on in a
    // further row.
    line.resize(size_t(kHelpLineWidth), ' ');
    // The line is finished and not used again in this pass, so it can be moved instead of copied.
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace ravelo
