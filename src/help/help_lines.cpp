/*
 * Builds the help text as numbered lines of equal width from one sequence of calls. RunDefinitions
 * takes a Pass through four groups of lines; a Pass without a vector only counts the calls, and
 * one with a vector also pads and stores each line. HelpLines joins the two: it counts, sizes the
 * vector to that count, then fills it. Since both runs go through the same calls, the count and
 * the stored lines agree without a total kept by hand.
 */
#include "help/help_lines.h"

#include <string_view>

namespace ravelo {

namespace {

// Characters that the text holds outside its quoted pieces.
const std::string kQuote(1, '"');
// The arrows and the separator are single bytes of code page 437, so each takes one column and the
// width can be counted in bytes; a UTF-8 arrow would take three. The strings are built during
// static initialization, so the help lines must not be asked for from another file's static
// initializer, which may run earlier.
const std::string kUpArrow(1, char(24));
const std::string kDownArrow(1, char(25));
constexpr char kSeparatorChar = char(205);  // double horizontal line

// One pass over the line definitions. Counting only numbers the lines; filling also stores them.
class Pass {
 public:
  // A null pointer selects the counting run. The vector is borrowed and must outlive the Pass.
  explicit Pass(std::vector<std::string>* lines) : lines_(lines) {}

  // Sets one line: indent spaces, then the text, then spaces up to the full width. The first call
  // gives 22 spaces and 10 characters of text, so 23 spaces follow to make 55. The text is copied,
  // so a caller may pass a string built just for the call.
  void Line(int indent, std::string_view text) {
    // Counted before the early return, so a line has the same number in both runs.
    ++count_;
    if (!lines_) return;
    std::string line(size_t(indent), ' ');
    line += text;
    // This also cuts: anything past column 55 is dropped without an error, so indent plus text
    // must stay within 55.
    line.resize(size_t(kHelpLineWidth), ' ');
    lines_->at(size_t(count_ - 1)) = std::move(line);
  }
  // An empty line takes a number like any other and is stored as 55 spaces, not as an empty
  // string.
  void Blank() { Line(0, ""); }
  void Separator() { Line(0, std::string(size_t(kHelpLineWidth), kSeparatorChar)); }

  int Count() const { return count_; }

 private:
  std::vector<std::string>* lines_;
  int count_ = 0;
};

// Text is wrapped by hand, one call for each line shown. Most wrapped lines start under the first
// word after the key: [F2] and its space take 5 columns from indent 3, so the rest goes at 8; for
// [F10] it goes at 9.
void KeyHelp(Pass& p) {
  p.Line(22, "*  HELP  *");
  p.Blank();
  p.Line(1, "Scrolling Keys:");
  p.Line(3, "[" + kUpArrow + "] [" + kDownArrow + "] to scroll one line at a time up or down.");
  p.Blank();
  // The 23 is typed into the text and tied to no constant, so it has to be edited by hand if the
  // page size changes.
  p.Line(3, "[Page Up] [Page Down] scrolls a page (23 lines) up");
  p.Line(24, "or down.");
  p.Line(3, "[Home] to go to the start of the database.");
  p.Blank();
  p.Line(3, "[End] to go to the end of the database.");
  p.Blank();
  p.Line(3, "[F1] for this help. Scrolling keys work similarly.");
  p.Blank();
  p.Line(3, "[F2] to search for a text string in the database,");
  p.Line(8, "but only line by line. If the text string is");
  p.Line(8, "found in the database, then the appropriate");
  p.Line(8, "area is displayed and the text string is shown");
  p.Line(8, "in purple at the bottom of the screen.");
  p.Blank();
  p.Line(3, "[Enter] will continue the search for the same text");
  p.Line(11, "string. The search continues to the end of");
  p.Line(11, "the database and then begins again at the");
  p.Line(11, "top of the database until returning to the");
  p.Line(11, "current position. If the text is still not");
  p.Line(11, "found by then, a message is displayed that");
  p.Line(11, kQuote + "No text string was found..." + kQuote);
  p.Line(11, "To clear the search text string just press");
  p.Line(11, "[Enter] only.");
  p.Blank();
  p.Line(3, "[F5] performs a Multiple search for several text");
  p.Line(8, "strings with various logical combinations. A");
  p.Line(8, "menu is shown with 4 possible choices:");
  p.Line(8, "[1] word1 OR word2 OR word3 etc.");
  p.Line(8, "[2] word1 AND word2 AND word3 etc.");
  p.Line(8, "[3] (word1 AND word2) AND (word3 OR word4)");
  p.Line(8, "[4] (word1 AND word2) OR (word2 OR word4)");
  p.Line(8, "Depending on the choice, you must begin to");
  p.Line(8, "enter text strings to search for. Up to 20");
  p.Line(8, "text strings can be entered and when done you");
  p.Line(8, "hit [Enter] again (blank).");
  p.Line(8, "Text strings that are found are highlighted");
  p.Line(8, "(red for AND, green for OR).");
  p.Line(8, "Scrolling may be necessary to view all the");
  p.Line(8, "appropriate text in the database.");
  p.Blank();
  p.Line(3, "[Enter] will continue the search as above. Clearing");
  p.Line(8, "the search strings is done by pressing [1] and");
  p.Line(8, "then [Enter] [Enter].");
  p.Blank();
  p.Line(3, "[F10] saves text from the database from a NAME: to");
  p.Line(9, "the next NAME: (with the current position in");
  p.Line(9, "the database in between these NAMES). The");
  p.Line(9, "text is saved in the file called:   OUTPUT");
  p.Line(9, "This file is always appended (in other words,");
  p.Line(9, "saved text is added at the end of any exist-");
  p.Line(9, "ing text). You must delete this file in DOS");
  p.Line(9, "if you want to start new (copy the old file");
  p.Line(9, "to a new name if you want the previous text).");
  p.Blank();
}

// The sample record stands at indent 0 because the text asks for labels at the left of the line;
// the explanations around it are indented.
void DatabaseNotes(Pass& p) {
  p.Line(1, "* * * * *  Notes on the database  * * * * * * * * * *");
  p.Line(3, "There is no limit to the number of lines below each");
  p.Line(3, "label (e.g. NAME:). Labels should be at left of");
  p.Line(3, "line and all CAPITALS with a colon (see below).");
  p.Line(3, "The database is a text file of lines of no more");
  p.Line(3, "than 80 characters wide with the following");
  p.Line(3, "structure:");
  p.Blank();
  p.Line(0, "NAME:");
  p.Line(0, "some name");
  p.Line(0, "ADDRESS:");
  p.Line(0, "some address...");
  p.Line(0, "etc...");
  p.Line(0, "etc...");
  p.Line(0, "telephone: 040-?");
  p.Line(0, "Fax: 040-?");
  p.Line(0, "e-mail: someone@example.org");
  p.Line(0, "EDUCATION:");
  p.Line(0, "B.S. - University of such and such");
  p.Line(0, "Ph.D. - University of so and so");
  p.Line(0, "DUTIES:");
  p.Line(0, "work responsibilities etc.");
  p.Line(0, "RESEARCH:");
  p.Line(0, "research interests, special knowledge and skills...");
  p.Line(0, "TEACHING:");
  p.Line(0, "courses, subject areas that you might like to give");
  p.Line(0, "lectures on, teaching experience...");
  p.Line(0, "seasonal availability for teaching...");
  p.Blank();
  p.Line(3, "[Esc] to Exit the program.");
}

// A separator opens and closes this group. Wrapped steps line up after their number: indent 4 for
// one digit, 5 for two.
void WindowsNotes(Pass& p) {
  p.Separator();
  p.Blank();
  p.Line(1, "NOTES ON WINDOWS INSTALLATION:");
  p.Line(1, "The complete instructions on");
  p.Line(1, "How to install RAVELO.EXE in Windows");
  p.Line(1, "(Use [Alt]+[Tab] to toggle between this window and");
  p.Line(1, "the window used below)");
  p.Blank();
  p.Line(1, "start Windows");
  p.Line(1, "1a) if you already have a program group skip steps 2");
  p.Line(6, "to 9");
  p.Line(1, "2) click on " + kQuote + "File" + kQuote + " under Program Manager");
  p.Line(1, "3) click on " + kQuote + "New..." + kQuote);
  p.Line(1, "4) " + kQuote + "New Program Object" + kQuote + " window is shown");
  p.Line(1, "5) click on " + kQuote + "Program Group" + kQuote);
  p.Line(1, "6) " + kQuote + "Program Group Properties" + kQuote + " window is shown");
  p.Line(1, "7) Enter " + kQuote + "ORB-DATA" + kQuote + " (or something similar) in");
  p.Line(4, kQuote + "Description:" + kQuote + " input line");
  // This quotation opens here and closes on the next line. Steps 17 and 23 are split the same way,
  // so edit both halves together.
  p.Line(1, "8) Enter " + kQuote + "ORB-DATA" + kQuote + " (or something similar) in " + kQuote +
                "Group");
  p.Line(4, "File:" + kQuote + " input line");
  p.Line(1, "9) click " + kQuote + "OK" + kQuote);
  p.Line(1, "10) click on " + kQuote + "File" + kQuote + " under Program Manager");
  p.Line(1, "11) click on " + kQuote + "New..." + kQuote);
  p.Line(1, "12) " + kQuote + "New Program Object" + kQuote + " window is shown");
  p.Line(1, "13) click on " + kQuote + "Program item" + kQuote + " (should be there");
  p.Line(5, "already)");
  p.Line(1, "14) click " + kQuote + "OK" + kQuote);
  p.Line(1, "15) " + kQuote + "Program Item Properties" + kQuote + " window is shown");
  p.Line(1, "16) Enter " + kQuote + "RAVELO.EXE" + kQuote + " on the " + kQuote +
                "Description:" + kQuote + " input");
  p.Line(5, "line");
  // Each doubled backslash is one character in the line. The width is 1 + 10 + 24 + 8 + 8 = 51,
  // which leaves 4 columns free.
  p.Line(1, "17) Enter " + kQuote + "c:\\database\\ravelo.exe" + kQuote + " on the " + kQuote +
                "Command");
  p.Line(5, "Line:" + kQuote + " input (this assumes you have copy of");
  p.Line(5, "RAVELO.EXE in a directory called C:\\DATABASE)");
  p.Line(5, "(another name is ok)");
  p.Line(1, "18) Enter " + kQuote + "c:\\database" + kQuote + " on the " + kQuote +
                "Working Directory:" + kQuote);
  p.Line(5, "input line (RAVELO.EXE and any associated files");
  p.Line(5, "must be in this directory).");
  p.Line(1, "19) click on " + kQuote + "Change Icon..." + kQuote);
  p.Line(1, "20) click on a nice icon (using scroll bars), click");
  p.Line(5, kQuote + "OK" + kQuote + " to select");
  p.Line(1, "21) click " + kQuote + "OK" + kQuote + " on " + kQuote + "Program Item Properties" +
                kQuote + " window");
  p.Line(1, "22) use mouse to size and move Program Group box to");
  p.Line(5, "desired place");
  p.Line(1, "23) click on " + kQuote + "Options" + kQuote + " and check " + kQuote +
                "Save Settings on");
  p.Line(5, "Exit" + kQuote);
  p.Line(1, "24) Exit Windows, then start Windows and uncheck");
  p.Line(5, kQuote + "Save Settings on Exit" + kQuote + " (this will keep your");
  p.Line(5, "system stable and the boxes in the right places)");
  p.Blank();
  p.Separator();
}

// Needs no separator at its start, because the group before it ends with one.
void Acknowledgements(Pass& p) {
  p.Line(1, "Thanks to everyone who has sent corrections, entries");
  p.Line(1, "and ideas for this directory browser, and to the");
  p.Line(1, "testers who tried each release on their own machines");
  p.Line(1, "before it was shared more widely.");
  p.Line(1, "Our software for internal use is on the Internet:");
  p.Line(1, "https://ravelo.example.org/");
  p.Blank();
  p.Line(1, "General software is available on the Internet at:");
  p.Line(1, "https://software.example.org/");
  p.Separator();
  p.Line(1, "Copyright (c) the ravelo maintainers; free to share.");
  p.Line(1, "The ravelo maintainers");
  p.Line(1, "Directory tools team");
  p.Line(1, "The ravelo project");
  p.Line(1, "00000 Example Town");
  p.Blank();
  p.Line(1, "e-mail: maintainers@ravelo.example.org");
}

// The one fixed sequence of line definitions, in the order the lines are numbered.
void RunDefinitions(Pass& p) {
  KeyHelp(p);
  DatabaseNotes(p);
  WindowsNotes(p);
  Acknowledgements(p);
}

}  // namespace

// Runs the definitions with nowhere to store them, so the texts are put together and dropped. The
// result is 59 + 30 + 50 + 17 = 156 and follows any added or removed call.
int CountHelpLines() {
  Pass counting(nullptr);
  RunDefinitions(counting);
  return counting.Count();
}

// Overwrites entries in place and never grows the vector. If it is too short, the lines before the
// failing one are already stored when the exception leaves; entries past the last line keep what
// they had.
void FillHelpLines(std::vector<std::string>& lines) {
  Pass filling(&lines);
  RunDefinitions(filling);
}

// Counting has to come first, since filling needs the entries to exist. The text is built anew on
// each call, so the caller owns the result and may change it.
std::vector<std::string> HelpLines() {
  std::vector<std::string> lines(static_cast<size_t>(CountHelpLines()));
  FillHelpLines(lines);
  return lines;
}

}  // namespace ravelo
