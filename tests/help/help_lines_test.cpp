/*
 * Compares the help lines the program shows with one readable copy of the whole text. The expected
 * copy is a raw string in UTF-8, so arrows and double rules stand in it as themselves, while
 * HelpLines() gives strings holding one code page 437 byte per screen column. The test turns those
 * bytes into UTF-8, joins the lines with newlines and compares the result as one string. A change
 * to the wording, the order or the number of lines therefore has to be made in both places.
 */
#include "help/help_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charset/cp437.h"

namespace ravelo {
namespace {

// The help text as the window shows it, each line without its trailing blanks.
const char* const kWholeText = R"help(                      *  HELP  *

 Scrolling Keys:
   [↑] [↓] to scroll one line at a time up or down.

   [Page Up] [Page Down] scrolls a page (23 lines) up
                        or down.
   [Home] to go to the start of the database.

   [End] to go to the end of the database.

   [F1] for this help. Scrolling keys work similarly.

   [F2] to search for a text string in the database,
        but only line by line. If the text string is
        found in the database, then the appropriate
        area is displayed and the text string is shown
        in purple at the bottom of the screen.

   [Enter] will continue the search for the same text
           string. The search continues to the end of
           the database and then begins again at the
           top of the database until returning to the
           current position. If the text is still not
           found by then, a message is displayed that
           "No text string was found..."
           To clear the search text string just press
           [Enter] only.

   [F5] performs a Multiple search for several text
        strings with various logical combinations. A
        menu is shown with 4 possible choices:
        [1] word1 OR word2 OR word3 etc.
        [2] word1 AND word2 AND word3 etc.
        [3] (word1 AND word2) AND (word3 OR word4)
        [4] (word1 AND word2) OR (word2 OR word4)
        Depending on the choice, you must begin to
        enter text strings to search for. Up to 20
        text strings can be entered and when done you
        hit [Enter] again (blank).
        Text strings that are found are highlighted
        (red for AND, green for OR).
        Scrolling may be necessary to view all the
        appropriate text in the database.

   [Enter] will continue the search as above. Clearing
        the search strings is done by pressing [1] and
        then [Enter] [Enter].

   [F10] saves text from the database from a NAME: to
         the next NAME: (with the current position in
         the database in between these NAMES). The
         text is saved in the file called:   OUTPUT
         This file is always appended (in other words,
         saved text is added at the end of any exist-
         ing text). You must delete this file in DOS
         if you want to start new (copy the old file
         to a new name if you want the previous text).

   [&] shows only the entries holding a text string,
       whole and in the order of the database. While
       the text is typed, the number of entries that
       hold it is shown. All keys work within the
       entries shown, and [F2], [F5], [Enter] and [N]
       find only what they hold. [&] again narrows
       the view; [&] with [Enter] only, or [Esc],
       shows the whole database again.

   [N] goes back to the previous place the last
       search found, wrapping round the database
       as [Enter] does forward.

   [↑] [↓] at a search prompt bring back the text
           strings typed before, newest first.

 * * * * *  Notes on the database  * * * * * * * * * *
   There is no limit to the number of lines below each
   label (e.g. NAME:). Labels should be at left of
   line and all CAPITALS with a colon (see below).
   The database is a text file of lines of no more
   than 80 characters wide with the following
   structure:

NAME:
some name
ADDRESS:
some address...
etc...
etc...
telephone: 040-?
Fax: 040-?
e-mail: someone@example.org
EDUCATION:
B.S. - University of such and such
Ph.D. - University of so and so
DUTIES:
work responsibilities etc.
RESEARCH:
research interests, special knowledge and skills...
TEACHING:
courses, subject areas that you might like to give
lectures on, teaching experience...
seasonal availability for teaching...

   [Esc] to Exit the program.
═══════════════════════════════════════════════════════

 NOTES ON WINDOWS INSTALLATION:
 The complete instructions on
 How to install RAVELO.EXE in Windows
 (Use [Alt]+[Tab] to toggle between this window and
 the window used below)

 start Windows
 1a) if you already have a program group skip steps 2
      to 9
 2) click on "File" under Program Manager
 3) click on "New..."
 4) "New Program Object" window is shown
 5) click on "Program Group"
 6) "Program Group Properties" window is shown
 7) Enter "ORB-DATA" (or something similar) in
    "Description:" input line
 8) Enter "ORB-DATA" (or something similar) in "Group
    File:" input line
 9) click "OK"
 10) click on "File" under Program Manager
 11) click on "New..."
 12) "New Program Object" window is shown
 13) click on "Program item" (should be there
     already)
 14) click "OK"
 15) "Program Item Properties" window is shown
 16) Enter "RAVELO.EXE" on the "Description:" input
     line
 17) Enter "c:\database\ravelo.exe" on the "Command
     Line:" input (this assumes you have copy of
     RAVELO.EXE in a directory called C:\DATABASE)
     (another name is ok)
 18) Enter "c:\database" on the "Working Directory:"
     input line (RAVELO.EXE and any associated files
     must be in this directory).
 19) click on "Change Icon..."
 20) click on a nice icon (using scroll bars), click
     "OK" to select
 21) click "OK" on "Program Item Properties" window
 22) use mouse to size and move Program Group box to
     desired place
 23) click on "Options" and check "Save Settings on
     Exit"
 24) Exit Windows, then start Windows and uncheck
     "Save Settings on Exit" (this will keep your
     system stable and the boxes in the right places)

═══════════════════════════════════════════════════════
 Thanks to everyone who has sent corrections, entries
 and ideas for this directory browser, and to the
 testers who tried each release on their own machines
 before it was shared more widely.
 Our software for internal use is on the Internet:
 https://ravelo.example.org/

 General software is available on the Internet at:
 https://software.example.org/
═══════════════════════════════════════════════════════
 Copyright (c) the ravelo maintainers; free to share.
 The ravelo maintainers
 Directory tools team
 The ravelo project
 00000 Example Town

 e-mail: maintainers@ravelo.example.org)help";

// Two checks complement each other here: the comparison of the text ignores blanks at the end of a
// line, so it can't notice a line that is too short or padded too far, and the check of the width
// says nothing about the words.
TEST(HelpText, IsTheWholeTextInLinesOfFiftyFiveCharacters) {
  const std::vector<std::string> lines = HelpLines();
  std::string shown;
  // The index is needed besides the line itself: it gives the line number in a failure message and
  // tells the first line from those that need a separator.
  for (size_t n = 0; n < lines.size(); ++n) {
    // Measured on the raw bytes, before the conversion: an arrow is one byte here but three in
    // UTF-8, so the same check on glyphs would fail for lines with arrows. The viewer tests
    // compare such a line with screen columns 10 to 64, which are 55 cells. A wrong width doesn't
    // end the loop, so one run reports every line that is off.
    EXPECT_EQ(lines[n].size(), 55u) << "line " << n + 1;
    std::string glyphs;
    // Plain char may be signed, so the cast keeps bytes from 0x80 up positive: the double rule,
    // 0xCD, is 205 and not -51. Codes below 32 count as glyphs too, as 0x18 is the up arrow.
    for (char c : lines[n]) cp437::AppendUtf8(glyphs, cp437::ToUnicode(uint8_t(c)));
    // "NAME:" padded to 55 has its last non-blank at index 4, so everything from index 5 goes. In
    // a line of blanks alone the search gives npos, and npos + 1 wraps to 0, which empties the
    // line as the expected text has it. Leading blanks stay and are compared.
    glyphs.erase(glyphs.find_last_not_of(' ') + 1);
    // The newline goes before each line but the first, because the expected text has none after
    // its last line. An extra blank line at the end of the help would thus show up as a
    // difference.
    if (n > 0) shown += '\n';
    shown += glyphs;
  }
  // One operand is a std::string, so this compares characters and not pointers.
  EXPECT_EQ(shown, kWholeText);
}

}  // namespace
}  // namespace ravelo
