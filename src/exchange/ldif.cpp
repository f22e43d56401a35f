/*
 * Reads LDIF text in layers: TakePhysical cuts off one line, NextLine joins the folded lines to
 * it, and Next gathers these up to a blank line, splitting each with ParseAttribute. They share
 * one position that only moves forward, so a reader goes through its text once. After an error the
 * rest of the record is read and dropped, which leaves the next call at the start of a new record.
 */
#include "exchange/ldif.h"

#include "charset/ascii.h"

namespace ravelo {

namespace {

// Gives 0 to 63, or -1 for any other character, "=" included: the caller must deal with padding
// first.
int Base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

std::string_view WithoutLeadingBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

// One "type[;options]: value", "type:: base64" or "type:< URL" line into attribute; false, with
// error, when it is none of these.
bool ParseAttribute(std::string_view line, LdifAttribute& attribute, std::string& error) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) {
    error = "a line that is not \"attribute: value\"";
    return false;
  }
  std::string_view description = line.substr(0, colon);
  // Without a ";" find gives npos and the whole description stays, so "cn;lang-de" and "cn" both
  // end as "cn".
  description = description.substr(0, description.find(';'));
  for (char c : description) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '.';
    if (!ok) {
      error = "a line that is not \"attribute: value\"";
      return false;
    }
  }
  attribute.type = LowerAscii(std::string(description));
  std::string_view rest = line.substr(colon + 1);
  // What follows the first colon decides the form: "cn:: QQ==" leaves ": QQ==" here, which decodes
  // to "A".
  if (!rest.empty() && rest.front() == ':') {
    if (!DecodeBase64(WithoutLeadingBlanks(rest.substr(1)), attribute.value)) {
      error = "the base64 value of " + attribute.type + " is not base64";
      return false;
    }
    return true;
  }
  if (!rest.empty() && rest.front() == '<') {
    error = "the value of " + attribute.type + " is given by a URL, which is not read";
    return false;
  }
  attribute.value = WithoutLeadingBlanks(rest);
  return true;
}

}  // namespace

bool DecodeBase64(std::string_view text, std::string& bytes) {
  bytes.clear();
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // Digits come in groups of four. An empty text passes and gives no bytes.
  if (text.size() % 4 != 0) return false;
  bytes.reserve(text.size() / 4 * 3);
  for (size_t k = 0; k < text.size(); k += 4) {
    const bool last = k + 4 == text.size();
    int d[4];
    int pad = 0;
    for (int j = 0; j < 4; ++j) {
      const char c = text[k + size_t(j)];
      // Padding counts as zero bits and is taken only in the last two places of the last group;
      // elsewhere "=" reaches Base64Digit and is refused.
      if (c == '=' && last && j >= 2) {
        d[j] = 0;
        ++pad;
        continue;
      }
      if (pad > 0) return false;  // a digit after the padding
      d[j] = Base64Digit(c);
      if (d[j] < 0) return false;
    }
    // Four digits of 6 bits make three bytes, and each "=" drops one from the end: "TWE=" is 19,
    // 22, 4 and 0, or 0x4D6100, of which "Ma" is kept.
    const unsigned v =
        unsigned(d[0]) << 18 | unsigned(d[1]) << 12 | unsigned(d[2]) << 6 | unsigned(d[3]);
    bytes += char(v >> 16);
    if (pad < 2) bytes += char((v >> 8) & 0xFF);
    if (pad < 1) bytes += char(v & 0xFF);
  }
  return true;
}

std::string_view LdifReader::TakePhysical() {
  const size_t end = text_.find('\n', pos_);
  std::string_view line = text_.substr(pos_, end == std::string_view::npos ? end : end - pos_);
  // Moves past the line end, or to the end of the text when the last line has none, which is where
  // NextLine stops.
  pos_ = end == std::string_view::npos ? text_.size() : end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  ++lineNumber_;
  return line;
}

bool LdifReader::NextLine(std::string& line, size_t& number) {
  if (pos_ >= text_.size()) return false;
  line = TakePhysical();
  // Taken before the folded lines are joined, as TakePhysical goes on counting with each of them.
  number = lineNumber_;
  // Folded lines go on after a single blank; the fold may fall inside a UTF-8 character, as the
  // bytes are joined before anything is decoded.
  while (pos_ < text_.size() && text_[pos_] == ' ') line += TakePhysical().substr(1);
  return true;
}

bool LdifReader::Next(LdifRecord& record) {
  record = LdifRecord{};
  std::string line;
  size_t number = 0;
  // Blank lines and comments before the record.
  for (;;) {
    if (!NextLine(line, number)) return false;
    // A folded comment is already one line here, so its continuation is skipped with it.
    if (line.empty() || line.front() == '#') continue;
    if (first_ && LowerAscii(line.substr(0, 8)) == "version:") {
      first_ = false;
      continue;
    }
    break;
  }
  first_ = false;
  record.line = number;
  // Reads through the blank line that ends the record; otherwise its remaining lines would be
  // taken for records of their own.
  auto skipRest = [&] {
    std::string rest;
    size_t n;
    while (NextLine(rest, n) && !rest.empty()) {
    }
  };
  LdifAttribute dn;
  std::string error;
  if (!ParseAttribute(line, dn, error) || dn.type != "dn") {
    record.error = "line " + std::to_string(number) + ": " +
                   (error.empty() ? "a record that does not begin with dn:" : error);
    skipRest();
    return true;
  }
  record.dn = dn.value;
  // A blank line or the end of the text ends the record, so the last one needs no blank line after
  // it.
  while (NextLine(line, number) && !line.empty()) {
    if (line.front() == '#') continue;
    if (record.change) continue;  // a change record's lines ("-", add:, replace:) are not read
    LdifAttribute a;
    if (!ParseAttribute(line, a, error)) {
      record.error = "line " + std::to_string(number) + ": " + error;
      record.attributes.clear();
      skipRest();
      return true;
    }
    if (a.type == "changetype" || a.type == "control") {
      record.change = true;
      // Attributes that came before this line are dropped too, so a change record keeps none.
      record.attributes.clear();
      continue;
    }
    record.attributes.push_back(std::move(a));
  }
  return true;
}

std::vector<std::string> ValuesOf(const LdifRecord& record, std::string_view type) {
  std::vector<std::string> values;
  for (const LdifAttribute& a : record.attributes) {
    // Options were cut off in parsing, so the values of "cn" and "cn;lang-de" come out together.
    if (a.type == type) values.push_back(a.value);
  }
  return values;
}

}  // namespace ravelo
