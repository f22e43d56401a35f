#include "exchange/ldif_person.h"

#include <string_view>

#include "charset/ascii.h"
#include "charset/cp437.h"
#include "charset/utf8.h"
#include "exchange/entry_fields.h"
#include "ui/layout.h"

namespace ravelo {

namespace {

// What RAVELO-D.TXT keeps of a line.
constexpr size_t kLineCharacters = 80;

// A value as text of the directory: valid UTF-8 (a byte that is not, as the Latin-1 letter it
// would be in an older directory), control characters as blanks, the lines it holds (a line
// break, or the "$" of postalAddress when dollarLines is set) parted.
std::vector<std::string> TextLines(std::string_view value, bool dollarLines = false) {
  std::vector<std::string> lines(1);
  while (!value.empty()) {
    const utf8::Decoded d = utf8::Decode(value);
    if (d.status != utf8::Status::kChar) {
      cp437::AppendUtf8(lines.back(), char32_t(static_cast<unsigned char>(value[0])));
      value.remove_prefix(1);
      continue;
    }
    const char32_t c = d.cp;
    if (c == '\n' || (dollarLines && c == '$')) {
      lines.emplace_back();
    } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
      if (c != '\r') lines.back() += ' ';
    } else if (dollarLines && c == '\\' && value.size() >= 3 &&
               (value.substr(1, 2) == "24" || value.substr(1, 2) == "5c" ||
                value.substr(1, 2) == "5C")) {
      // postalAddress escapes its "$" and "\" as \24 and \5C.
      lines.back() += value[2] == '4' ? '$' : '\\';
      value.remove_prefix(3);
      continue;
    } else {
      lines.back().append(value.substr(0, d.length));
    }
    value.remove_prefix(d.length);
  }
  std::vector<std::string> kept;
  for (std::string& l : lines) {
    std::string t(Trimmed(l));
    // A value must not start an entry of its own in the directory.
    for (size_t at = t.find(kEntryMark); at != std::string::npos; at = t.find(kEntryMark, at))
      t.insert(at + kEntryMark.size() - 1, 1, ' ');
    if (!t.empty()) kept.push_back(std::move(t));
  }
  return kept;
}

std::string FirstText(const LdifRecord& r, std::string_view type) {
  for (const std::string& v : ValuesOf(r, type)) {
    std::vector<std::string> lines = TextLines(v);
    if (lines.empty()) continue;
    std::string joined;
    for (const std::string& l : lines) joined += (joined.empty() ? "" : " ") + l;
    return joined;
  }
  return {};
}

size_t Characters(std::string_view s) {
  size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// The byte length of s's first count characters.
size_t BytesOf(std::string_view s, size_t count) {
  size_t k = 0;
  while (k < s.size() && count > 0) {
    ++k;
    while (k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80) ++k;
    --count;
  }
  return k;
}

// label and text as lines of at most 80 characters: the text broken at blanks (or, for a word
// too long for a line, within it) and going on indented under its start.
void AddLabelled(std::vector<std::string>& out, std::string_view label, std::string_view text) {
  const std::string indent(Characters(label), ' ');
  std::string_view lead = label;
  const size_t room = kLineCharacters - indent.size();
  while (!text.empty()) {
    size_t take = text.size();
    if (Characters(text) > room) {
      take = BytesOf(text, room);
      const size_t blank = text.substr(0, take + 1).rfind(' ');
      if (blank != std::string_view::npos && blank > 0) take = blank;
    }
    out.push_back(std::string(lead) + std::string(Trimmed(text.substr(0, take))));
    text = Trimmed(text.substr(take));
    lead = indent;
  }
}

}  // namespace

bool IsPerson(const LdifRecord& record) {
  for (const std::string& v : ValuesOf(record, "objectclass")) {
    const std::string c = LowerAscii(std::string(Trimmed(v)));
    if (c == "person" || c == "organizationalperson" || c == "inetorgperson" ||
        c == "residentialperson")
      return true;
  }
  return false;
}

std::vector<std::string> PersonLines(const LdifRecord& r) {
  std::string name = FirstText(r, "cn");
  if (name.empty()) name = FirstText(r, "displayname");
  if (name.empty()) {
    const std::string given = FirstText(r, "givenname"), sn = FirstText(r, "sn");
    name = given.empty() ? sn : sn.empty() ? given : given + " " + sn;
  }
  if (name.empty()) return {};
  std::vector<std::string> out;
  AddLabelled(out, "NAME: ", name);

  std::vector<std::string> address;
  for (const std::string& v : ValuesOf(r, "postaladdress")) {
    for (std::string& l : TextLines(v, true)) address.push_back(std::move(l));
  }
  if (address.empty()) {
    std::string town = FirstText(r, "postalcode");
    if (const std::string l = FirstText(r, "l"); !l.empty()) town += (town.empty() ? "" : " ") + l;
    std::string line;
    for (const std::string& part :
         {FirstText(r, "physicaldeliveryofficename"), FirstText(r, "street"),
          FirstText(r, "postofficebox"), town, FirstText(r, "st"), FirstText(r, "c")}) {
      if (!part.empty()) line += (line.empty() ? "" : ", ") + part;
    }
    if (!line.empty()) address.push_back(line);
  }
  for (size_t k = 0; k < address.size(); ++k)
    AddLabelled(out, k == 0 ? "ADDRESS: " : "         ", address[k]);

  const struct {
    const char* type;
    const char* label;
  } numbers[] = {{"telephonenumber", "Telephone: "},
                 {"mobile", "Mobile: "},
                 {"facsimiletelephonenumber", "Fax: "},
                 {"mail", "E-mail: "}};
  for (const auto& n : numbers) {
    for (const std::string& v : ValuesOf(r, n.type)) {
      for (const std::string& l : TextLines(v)) AddLabelled(out, n.label, l);
    }
  }

  std::string duties;
  for (const char* type : {"title", "ou"}) {
    std::vector<std::string> parts;
    for (const std::string& v : ValuesOf(r, type)) {
      for (std::string& l : TextLines(v)) parts.push_back(std::move(l));
    }
    if (parts.empty()) continue;
    std::string joined;
    for (const std::string& p : parts) joined += (joined.empty() ? "" : "; ") + p;
    duties += (duties.empty() ? "" : ", ") + joined;
  }
  if (!duties.empty()) AddLabelled(out, "DUTIES: ", duties);
  out.emplace_back();
  return out;
}

}  // namespace ravelo
