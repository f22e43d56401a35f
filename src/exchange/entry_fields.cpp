#include "exchange/entry_fields.h"

#include "charset/ascii.h"
#include "ui/layout.h"

namespace ravelo {

namespace {

enum class Kind { kPhone, kMobile, kFax, kEmail };

// The labels a directory line gives its numbers and addresses, lower case, without the colon.
constexpr struct {
  std::string_view label;
  Kind kind;
} kLabels[] = {
    {"telephone", Kind::kPhone}, {"tel", Kind::kPhone},         {"tel.", Kind::kPhone},
    {"phone", Kind::kPhone},     {"switchboard", Kind::kPhone}, {"mobile", Kind::kMobile},
    {"cell", Kind::kMobile},     {"fax", Kind::kFax},           {"telefax", Kind::kFax},
    {"e-mail", Kind::kEmail},    {"email", Kind::kEmail},       {"mail", Kind::kEmail},
};

std::string Lower(std::string_view s) {
  return LowerAscii(std::string(s));
}

bool Blank(char c) {
  return c == ' ' || c == '\t';
}

// The kind of a "Label: value" text, or false when its label is none of kLabels.
bool LabelOf(std::string_view segment, Kind& kind, std::string_view& value) {
  const size_t colon = segment.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string label = Lower(Trimmed(segment.substr(0, colon)));
  for (const auto& l : kLabels) {
    if (label == l.label) {
      kind = l.kind;
      value = Trimmed(segment.substr(colon + 1));
      return true;
    }
  }
  return false;
}

// The line's labelled values: it is cut before every label that follows two or more blanks.
// False when the line does not begin with a label of kLabels.
bool TakeLabelled(std::string_view line, EntryFields& f) {
  std::vector<std::string_view> segments;
  size_t start = 0;
  for (size_t k = 0; k + 1 < line.size(); ++k) {
    if (!Blank(line[k]) || !Blank(line[k + 1])) continue;
    size_t next = k;
    while (next < line.size() && Blank(line[next])) ++next;
    Kind kind;
    std::string_view value;
    if (next < line.size() && LabelOf(line.substr(next), kind, value)) {
      segments.push_back(line.substr(start, k - start));
      start = next;
    }
    k = next - 1;
  }
  segments.push_back(line.substr(start));
  Kind kind;
  std::string_view value;
  if (!LabelOf(segments.front(), kind, value)) return false;
  for (std::string_view segment : segments) {
    if (!LabelOf(segment, kind, value)) continue;
    if (kind == Kind::kEmail) {
      // Several addresses may share the line, parted by commas, semicolons or blanks.
      size_t k = 0;
      while (k < value.size()) {
        size_t end = value.find_first_of(",; \t", k);
        if (end == std::string_view::npos) end = value.size();
        const std::string_view address = value.substr(k, end - k);
        if (!address.empty()) f.emails.emplace_back(address);
        k = end + 1;
      }
      continue;
    }
    if (value.empty()) continue;
    (kind == Kind::kPhone    ? f.phones
     : kind == Kind::kMobile ? f.mobiles
                             : f.faxes)
        .emplace_back(value);
  }
  return true;
}

bool StartsWithLabel(std::string_view line, std::string_view label) {
  return line.size() >= label.size() && Lower(line.substr(0, label.size())) == Lower(label);
}

}  // namespace

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
  return s;
}

EntryFields FieldsOf(const std::vector<std::string>& lines) {
  EntryFields f;
  bool inAddress = false;  // an indented line goes on with the address above it
  for (const std::string& line : lines) {
    const std::string_view text = Trimmed(line);
    if (f.name.empty() && line.find(kEntryMark) != std::string::npos) {
      f.name = Trimmed(std::string_view(line).substr(line.find(kEntryMark) + kEntryMark.size()));
      inAddress = false;
      if (!f.name.empty()) continue;
    }
    if (StartsWithLabel(text, "ADDRESS:")) {
      inAddress = true;
      const std::string_view rest = Trimmed(text.substr(8));
      if (!rest.empty()) f.address.emplace_back(rest);
      continue;
    }
    if (inAddress && !text.empty() && Blank(line[0]) && text.find(':') == std::string::npos) {
      f.address.emplace_back(text);
      continue;
    }
    inAddress = false;
    if (TakeLabelled(text, f)) continue;
    f.notes.emplace_back(line);
  }
  // Blank lines that part this entry from the next are no part of its notes.
  while (!f.notes.empty() && Trimmed(f.notes.back()).empty()) f.notes.pop_back();
  while (!f.notes.empty() && Trimmed(f.notes.front()).empty()) f.notes.erase(f.notes.begin());
  return f;
}

}  // namespace ravelo
