#include "exchange/vcard.h"

#include <vector>

namespace ravelo {

namespace {

constexpr size_t kFoldOctets = 75;

bool Continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t k = 0; k < lines.size(); ++k) out += (k ? "\n" : "") + lines[k];
  return out;
}

}  // namespace

std::string EscapedText(std::string_view s, bool component) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\' || c == ',' || (component && c == ';')) {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if ((u < 0x20 && c != '\t') || u == 0x7F) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

std::string FoldedLine(std::string_view line) {
  std::string out;
  out.reserve(line.size() + line.size() / 64 * 3 + 2);
  size_t room = kFoldOctets;  // the first line holds 75 octets, a folded one its blank and 74
  while (line.size() > room) {
    size_t cut = room;
    while (cut > 0 && Continuation(line[cut])) --cut;  // a character stays whole
    if (cut == 0) cut = room;                          // bytes that are no UTF-8
    out.append(line.substr(0, cut));
    out += "\r\n ";
    line.remove_prefix(cut);
    room = kFoldOctets - 1;
  }
  out.append(line);
  out += "\r\n";
  return out;
}

std::string VCardOf(const EntryFields& entry) {
  std::vector<std::string> notes = entry.notes;
  std::string name = entry.name;
  if (name.empty()) {
    for (const std::string& n : notes) {
      if (!Trimmed(n).empty()) {
        name = Trimmed(n);
        break;
      }
    }
  }
  if (name.empty() && entry.phones.empty() && entry.mobiles.empty() && entry.faxes.empty() &&
      entry.emails.empty() && entry.address.empty())
    return {};
  std::string card = "BEGIN:VCARD\r\nVERSION:4.0\r\n";
  card += FoldedLine("FN:" + EscapedText(name));
  // The numbers as they stand in the directory, which are seldom tel: URIs.
  auto numbers = [&](const std::vector<std::string>& list, const char* type) {
    for (const std::string& n : list)
      card += FoldedLine(std::string("TEL;VALUE=text;TYPE=") + type + ":" + EscapedText(n));
  };
  numbers(entry.phones, "voice");
  numbers(entry.mobiles, "cell");
  numbers(entry.faxes, "fax");
  for (const std::string& e : entry.emails) card += FoldedLine("EMAIL:" + EscapedText(e));
  // The address is not cut into its fields, which the directory does not tell apart: it stands
  // whole in the street field, its lines kept.
  if (!entry.address.empty())
    card += FoldedLine("ADR:;;" + EscapedText(Joined(entry.address), true) + ";;;;");
  if (!notes.empty()) card += FoldedLine("NOTE:" + EscapedText(Joined(notes)));
  card += "END:VCARD\r\n";
  return card;
}

}  // namespace ravelo
