/*
 * Checks how LDIF text is read and how a person's record becomes directory lines. LdifReader hands
 * out one record with each call of Next until it returns false; the first test flattens those
 * records to strings, so that a whole text compares as one list. The person tests take a single
 * record through RecordOf and give it to IsPerson and PersonLines. A bad record is reported in its
 * own error field, so reading can go on with the record after it.
 */
#include "exchange/ldif.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/ldif_person.h"

namespace ravelo {
namespace {

// The records of an LDIF text in short: "dn | type=value | ..." or "error: ..." or "change".
std::vector<std::string> Records(const std::string& text) {
  LdifReader reader(text);
  // One record object serves all the calls, so the cases with two records also show that Next
  // clears the error, the change mark and the attributes of the record before.
  LdifRecord r;
  std::vector<std::string> out;
  while (reader.Next(r)) {
    if (!r.error.empty()) {
      out.push_back("error: " + r.error);
      continue;
    }
    // Attributes are appended to a change record too, so a bare "change x" proves that none of its
    // lines were stored.
    std::string s = r.change ? "change " + r.dn : r.dn;
    for (const LdifAttribute& a : r.attributes) s += " | " + a.type + "=" + a.value;
    out.push_back(s);
  }
  return out;
}

using Lines = std::vector<std::string>;

TEST(Ldif, ReadsTheFormsOfTheRfc) {
  const struct {
    const char* what;
    std::string text;
    Lines want;
  } cases[] = {
      {"plain values, a version line, CR LF ends",
       "version: 1\r\ndn: cn=Ann,o=x\r\ncn: Ann\r\nsn: Lee\r\n",
       {"cn=Ann,o=x | cn=Ann | sn=Lee"}},
      {"records parted by blank lines, comments between and within",
       "# export\ndn: a\ncn: A\n\n\n# next\ndn: b\n# a note\ncn: B\n",
       {"a | cn=A", "b | cn=B"}},
      {"a folded line joined without its blank",
       "dn: cn=Ann\ndescription: one \n two\n",
       {"cn=Ann | description=one two"}},
      {"a fold in the middle of a UTF-8 character",
       "dn: x\ncn: M\xc3\n \xbcller\n",
       {"x | cn=M\xc3\xbcller"}},
      {"base64 values, also of the dn",
       "dn:: Y249TcO8bGxlcg==\ncn:: TcO8bGxlcg==\n",
       {"cn=M\xc3\xbcller | cn=M\xc3\xbcller"}},
      {"a folded base64 value", "dn: x\ncn:: TcO8\n bGxlcg==\n", {"x | cn=M\xc3\xbcller"}},
      {"several values of one attribute, options dropped, type in lower case",
       "dn: x\nobjectClass: top\nobjectClass: person\ncn;lang-de: Anna\n",
       {"x | objectclass=top | objectclass=person | cn=Anna"}},
      {"no blank after the colon, and an empty value",
       "dn:x\ncn:A\ndescription:\n",
       {"x | cn=A | description="}},
      {"a change record is marked and not read",
       "dn: x\nchangetype: modify\nreplace: cn\ncn: B\n-\n\ndn: y\ncn: C\n",
       {"change x", "y | cn=C"}},
      {"a wrong base64 value spoils its record only",
       "dn: x\ncn:: not*base64\n\ndn: y\ncn: C\n",
       {"error: line 2: the base64 value of cn is not base64", "y | cn=C"}},
      {"base64 of a wrong length",
       "dn: x\ncn:: QUJD\nsn:: QUI\n",
       {"error: line 3: the base64 value of sn is not base64"}},
      {"a record without a dn",
       "cn: A\nsn: B\n\ndn: y\n",
       {"error: line 1: a record that does not begin with dn:", "y"}},
      {"a line without a colon",
       "dn: x\njunk\n",
       {"error: line 2: a line that is not \"attribute: value\""}},
      {"a value by URL",
       "dn: x\njpegPhoto:< file:///etc/passwd\n",
       {"error: line 2: the value of jpegphoto is given by a URL, which is not read"}},
      {"no text at all", "", {}},
      {"only comments and blank lines", "# nothing\n\n\n", {}},
      {"no line end at the end", "dn: x\ncn: A", {"x | cn=A"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Records(c.text), c.want) << c.what;
}

// Base64 comes in groups of four, and only the last group may be padded. "QUI=" gives two bytes;
// "QQ=" has three characters, "QQ==QUJD" goes on after its padding, and a blank inside is refused
// as well. The empty text is valid and gives no bytes.
TEST(Ldif, DecodesBase64AsPaddedOrRefusesIt) {
  const struct {
    const char* in;
    bool ok;
    const char* want;
  } cases[] = {
      {"", true, ""},        {"QQ==", true, "A"},        {"QUI=", true, "AB"},
      {"QUJD", true, "ABC"}, {"QUJDRA==", true, "ABCD"}, {"QQ=", false, ""},
      {"Q===", false, ""},   {"QQ=A", false, ""},        {"QQ==QUJD", false, ""},
      {"QU JD", false, ""},
  };
  for (const auto& c : cases) {
    std::string bytes;
    EXPECT_EQ(DecodeBase64(c.in, bytes), c.ok) << c.in;
    // After a refusal the contents of bytes are left unchecked, so callers have no promise about
    // them.
    if (c.ok) {
      EXPECT_EQ(bytes, c.want) << c.in;
    }
  }
}

TEST(Ldif, AMegabyteValueIsReadWhole) {
  const std::string big(1 << 20, 'x');
  const std::string text = "dn: x\ndescription: " + big + "\n";
  LdifReader reader(text);
  LdifRecord r;
  ASSERT_TRUE(reader.Next(r));
  ASSERT_EQ(r.attributes.size(), 1u);
  EXPECT_EQ(r.attributes[0].value, big);
}

// The record is used after the reader and often the text are gone, so it must own its strings.
// EXPECT is used because googletest's ASSERT macros cannot stand in a function that returns a
// value.
LdifRecord RecordOf(const std::string& text) {
  LdifReader reader(text);
  LdifRecord r;
  EXPECT_TRUE(reader.Next(r));
  EXPECT_EQ(r.error, "");
  return r;
}

// The first cn wins over the second and over displayName. In postalAddress a "$" parts lines while
// "\24" stands for a "$" in the text, and the lines after the first are indented by nine blanks,
// the width of "ADDRESS: ". Units follow the title after a comma and are parted by "; ". The empty
// string closes the entry.
TEST(LdifPerson, WritesTheLinesOfAPerson) {
  const LdifRecord r = RecordOf(
      "dn: uid=ann,ou=people,dc=x\n"
      "objectClass: inetOrgPerson\n"
      "cn: Dr. Ann Lee\ncn: Ann\ndisplayName: Ann L.\n"
      "postalAddress: Dept. of Rain$12 Mistlane$Brackenford \\24 Co\n"
      "telephoneNumber: +00 555 0101\ntelephoneNumber: +00 555 0102\n"
      "facsimileTelephoneNumber: +00 555 0198\n"
      "mail: ann@example.org\n"
      "title: Professor\nou: Cloud Hydrology\nou: Library\n");
  EXPECT_TRUE(IsPerson(r));
  EXPECT_EQ(PersonLines(r),
            (Lines{"NAME: Dr. Ann Lee", "ADDRESS: Dept. of Rain", "         12 Mistlane",
                   "         Brackenford $ Co", "Telephone: +00 555 0101",
                   "Telephone: +00 555 0102", "Fax: +00 555 0198", "E-mail: ann@example.org",
                   "DUTIES: Professor, Cloud Hydrology; Library", ""}));
}

// Without a cn the name comes from displayName, or else from givenName and sn. Without a
// postalAddress the address is put together on one line from street, postal code with town, and
// country.
TEST(LdifPerson, FallsBackForTheNameAndTheAddress) {
  EXPECT_EQ(PersonLines(RecordOf("dn: x\nobjectClass: person\ndisplayName: Bo\n"
                                 "street: 1 Road\npostalCode: BF1\nl: Town\nc: GB\n")),
            (Lines{"NAME: Bo", "ADDRESS: 1 Road, BF1 Town, GB", ""}));
  EXPECT_EQ(PersonLines(RecordOf("dn: x\nobjectClass: person\ngivenName: Cy\nsn: Dee\n")),
            (Lines{"NAME: Cy Dee", ""}));
  // With no name at all the result is empty, without even the closing blank line.
  EXPECT_EQ(PersonLines(RecordOf("dn: x\nobjectClass: person\nmail: a@b\n")), Lines{});
}

// One matching class is enough, whatever else is listed. The organizationalUnit case guards
// against matching on the start of a class name.
TEST(LdifPerson, KnowsAPersonByItsClassInAnyCase) {
  EXPECT_TRUE(IsPerson(RecordOf("dn: x\nobjectclass: top\nobjectclass: PERSON\n")));
  EXPECT_TRUE(IsPerson(RecordOf("dn: x\nobjectClass: organizationalPerson\n")));
  EXPECT_FALSE(IsPerson(RecordOf("dn: x\nobjectClass: organizationalUnit\nou: People\n")));
  EXPECT_FALSE(IsPerson(RecordOf("dn: x\ncn: no class\n")));
}

TEST(LdifPerson, KeepsEveryLineTextThatTheDirectoryReadsAsOneLine) {
  // A value that is not UTF-8 is read as Latin-1, control characters become blanks, a line break
  // parts lines, and a value cannot start an entry of its own.
  const LdifRecord r = RecordOf(
      "dn: x\nobjectClass: person\ncn:: TfxsbGVy\n"
      "title:: SGVhZAdvZgpOQU1FOiBFdmU=\n");  // "Head\aof\nNAME: Eve"
  // Byte FC is ü in Latin-1 and comes out as C3 BC. The bell turns into the blank of "Head of",
  // the line feed into "; ", and the blank put before the colon keeps "NAME :" from being read as
  // a label.
  EXPECT_EQ(PersonLines(r), (Lines{"NAME: M\xc3\xbcller", "DUTIES: Head of; NAME : Eve", ""}));
  // A long value goes on under its text, broken at blanks, every line within 80 characters.
  std::string words;
  for (int k = 0; k < 40; ++k) words += "wörd" + std::to_string(k) + " ";
  const Lines lines = PersonLines(RecordOf("dn: x\nobjectClass: person\ncn: A\ntitle: " + words +
                                           "\ntitle: " + std::string(200, 'z') + "\n"));
  ASSERT_GT(lines.size(), 4u);
  std::string joined;
  // Leaves out the NAME line at the front and the empty line at the end.
  for (size_t k = 1; k + 1 < lines.size(); ++k) {
    size_t chars = 0;
    // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are passed
    // over. The ö in each word makes the two counts differ.
    for (char c : lines[k]) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    EXPECT_LE(chars, 80u) << lines[k];
    EXPECT_EQ(lines[k].substr(0, 8), k == 1 ? "DUTIES: " : "        ");
    joined += lines[k].substr(8) + " ";
  }
  words.pop_back();
  // A run without blanks is cut where the line is full: 80 less the 8 of the label leaves 72, so
  // 200 z become pieces of 72, 72 and 56. The second insert is at 145 because the first blank has
  // moved the text by one.
  EXPECT_EQ(joined, words + "; " + std::string(200, 'z').insert(72, " ").insert(145, " ") + " ");
}

}  // namespace
}  // namespace ravelo
