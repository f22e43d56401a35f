/*
 * Checks the vCard and the mail query lines made from a directory entry. FieldsOf sorts the lines
 * of an entry into EntryFields, which VCardOf writes as a card and MailQueryLines as tab-separated
 * lines. Escaping and folding are also tested on their own. Short results are compared whole,
 * while folded and very long ones are cut up by PhysicalLines and checked for line length and
 * content.
 */
#include "exchange/vcard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/mail_query.h"

namespace ravelo {
namespace {

// A backslash is itself doubled, or it would be read as the start of an escape. A line feed
// becomes the two characters \n; other control characters become blanks, except the tab, which
// stays.
TEST(VCard, EscapesWhatATextValueMustNotHoldRaw) {
  const struct {
    const char* in;
    bool component;
    const char* want;
  } cases[] = {
      {"plain text", false, "plain text"},
      {"a,b;c\\d", false, "a\\,b;c\\\\d"},  // a semicolon is plain in a text value
      {"a,b;c\\d", true, "a\\,b\\;c\\\\d"},
      {"two\nlines", false, "two\\nlines"},
      {"bell\a tab\t", false, "bell  tab\t"},
      {"Müller", false, "Müller"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapedText(c.in, c.component), c.want) << c.in;
}

// The content lines of a folded text: each without its CR LF, a folded one without its blank.
std::vector<std::string> PhysicalLines(const std::string& folded) {
  std::vector<std::string> lines;
  size_t k = 0;
  while (k < folded.size()) {
    const size_t end = folded.find("\r\n", k);
    EXPECT_NE(end, std::string::npos) << "a line not ended by CR LF";
    // Without this the npos + 2 below would wrap round to 1 and the loop could run for ever.
    if (end == std::string::npos) break;
    lines.push_back(folded.substr(k, end - k));
    k = end + 2;
  }
  return lines;
}

TEST(VCard, FoldsAt75OctetsWithoutSplittingACharacter) {
  for (const std::string unit : {"a", "é", "€", "𝄞"}) {  // 1 to 4 octets
    for (size_t count : {0u, 1u, 74u, 75u, 76u, 300u}) {
      std::string value;
      for (size_t k = 0; k < count; ++k) value += unit;
      const std::string line = "NOTE:" + value;
      const std::string folded = FoldedLine(line);
      SCOPED_TRACE(unit + " x " + std::to_string(count));
      std::string unfolded;
      const std::vector<std::string> lines = PhysicalLines(folded);
      for (size_t k = 0; k < lines.size(); ++k) {
        // At most 75, not exactly: "NOTE:" and 23 euro signs make 74 octets and one more would
        // make 77, so a line may have to end short. The CR LF is not counted, the leading blank
        // is.
        EXPECT_LE(lines[k].size(), 75u);
        if (k > 0) {
          ASSERT_FALSE(lines[k].empty());
          EXPECT_EQ(lines[k][0], ' ');
          // Each line begins at a character's first octet.
          ASSERT_GT(lines[k].size(), 1u);
          EXPECT_NE(static_cast<unsigned char>(lines[k][1]) & 0xC0, 0x80);
        }
        // Continuation lines still carry their blank here; with it removed, the parts must give
        // back the input octet for octet.
        unfolded += k > 0 ? lines[k].substr(1) : lines[k];
      }
      EXPECT_EQ(unfolded, line);
      // A line that fits must not be folded: one "a" gives 6 octets and stays whole, while 74 of
      // them give 79 and do not.
      EXPECT_EQ(lines.size() > 1, line.size() > 75);
    }
  }
}

// Two labels on one line give two TEL lines, and each mail address gets its own EMAIL. The address
// fills the third of ADR's seven components, its lines joined by \n. Its semicolon is escaped,
// since bare ones part the components, but the one in NOTE stays plain. A line with no property of
// its own, such as DUTIES, goes into NOTE with its label.
TEST(VCard, MakesOneCardOfAnEntry) {
  const std::vector<std::string> entry = {
      "NAME: Dr. Anna Smith, Jr.",
      "ADDRESS: Dept. of Rain; 12 Mistlane",
      "         Brackenford",
      "Telephone: +00 555 0101          Fax: +00 555 0198",
      "E-mail: a.smith@example.org, anna@example.org",
      "DUTIES: Head; chair \\ clerk",
      "",
  };
  EXPECT_EQ(VCardOf(FieldsOf(entry)),
            "BEGIN:VCARD\r\n"
            "VERSION:4.0\r\n"
            "FN:Dr. Anna Smith\\, Jr.\r\n"
            "TEL;VALUE=text;TYPE=voice:+00 555 0101\r\n"
            "TEL;VALUE=text;TYPE=fax:+00 555 0198\r\n"
            "EMAIL:a.smith@example.org\r\n"
            "EMAIL:anna@example.org\r\n"
            "ADR:;;Dept. of Rain\\; 12 Mistlane\\nBrackenford;;;;\r\n"
            "NOTE:DUTIES: Head; chair \\\\ clerk\r\n"
            "END:VCARD\r\n");
}

// FN is mandatory in a vCard, so the first line that is not blank stands in for the name. A block
// of blanks gives no card at all.
TEST(VCard, NamesABlockWithoutNameByItsFirstLineAndSkipsAnEmptyOne) {
  const std::string card = VCardOf(FieldsOf({"", "STAFF DIRECTORY", "Switchboard: 0100"}));
  EXPECT_NE(card.find("\r\nFN:STAFF DIRECTORY\r\n"), std::string::npos) << card;
  EXPECT_NE(card.find("\r\nTEL;VALUE=text;TYPE=voice:0100\r\n"), std::string::npos) << card;
  EXPECT_EQ(VCardOf(FieldsOf({"", "   ", ""})), "");
}

TEST(VCard, ALongEntryStaysOneCardOfShortLines) {
  std::vector<std::string> entry = {"NAME: Long"};
  for (int k = 0; k < 10000; ++k) entry.push_back("RESEARCH: line " + std::to_string(k) + "; a,b");
  const std::string card = VCardOf(FieldsOf(entry));
  const std::vector<std::string> lines = PhysicalLines(card);
  EXPECT_EQ(lines.front(), "BEGIN:VCARD");
  EXPECT_EQ(lines.back(), "END:VCARD");
  for (const std::string& l : lines) ASSERT_LE(l.size(), 75u);
  // Searches the folded text, so it holds only while no fold falls within these 15 characters; a
  // change to the entry's wording or to the fold width can move one there.
  EXPECT_NE(card.find("line 9999; a\\,b"), std::string::npos);
}

// An indented line without a label continues the field before it. Values lose their label and
// outer blanks, but notes keep both, so "Research:" and the indent below it survive. Mail
// addresses may be parted by semicolons, commas or plain blanks.
TEST(EntryFields, ReadsLabelsInAnyCaseAndSeveralOnALine) {
  const EntryFields f = FieldsOf({
      "  NAME:   Ann Lee  ",
      "address: 1 Road",
      "   Town",
      "Tel: 1   Mobile: 2   FAX: 3",
      "email: a@x.org; b@x.org c@x.org",
      "Research: clouds: their shapes",
      "           and colours",
  });
  EXPECT_EQ(f.name, "Ann Lee");
  EXPECT_EQ(f.address, (std::vector<std::string>{"1 Road", "Town"}));
  EXPECT_EQ(f.phones, std::vector<std::string>{"1"});
  EXPECT_EQ(f.mobiles, std::vector<std::string>{"2"});
  EXPECT_EQ(f.faxes, std::vector<std::string>{"3"});
  EXPECT_EQ(f.emails, (std::vector<std::string>{"a@x.org", "b@x.org", "c@x.org"}));
  EXPECT_EQ(f.notes,
            (std::vector<std::string>{"Research: clouds: their shapes", "           and colours"}));
}

// Tabs part the columns, so the tab inside the name has to become a blank. Only the first address
// line is used, and a missing address leaves an empty last column with its tab still written.
TEST(MailQuery, WritesOneLineForEachAddress) {
  const EntryFields f =
      FieldsOf({"NAME: Ann\tLee", "ADDRESS: Dept. of Rain", "   Town", "E-mail: a@x.org, b@x.org"});
  EXPECT_EQ(MailQueryLines(f),
            "a@x.org\tAnn Lee\tDept. of Rain\n"
            "b@x.org\tAnn Lee\tDept. of Rain\n");
  EXPECT_EQ(MailQueryLines(FieldsOf({"NAME: No Mail", "Telephone: 1"})), "");
  EXPECT_EQ(MailQueryLines(FieldsOf({"NAME: Bo", "Mail: b@x.org"})), "b@x.org\tBo\t\n");
  EXPECT_EQ(MailQueryFirstLine(0), "ravelo: no address found\n");
  EXPECT_EQ(MailQueryFirstLine(1), "ravelo: 1 address found\n");
  EXPECT_EQ(MailQueryFirstLine(7), "ravelo: 7 addresses found\n");
}

}  // namespace
}  // namespace ravelo
