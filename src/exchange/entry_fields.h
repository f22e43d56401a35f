// An entry of the directory read as an address book reads a person: the name, the address, the
// numbers and the e-mail addresses, and every other line as it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ravelo {

struct EntryFields {
  std::string name;                  // after "NAME:"; empty for a block without one
  std::vector<std::string> address;  // the ADDRESS: line's text and the indented lines under it
  std::vector<std::string> phones, mobiles, faxes, emails;
  std::vector<std::string> notes;  // every other line as written, blank lines inside kept
};

// lines: an entry's lines in UTF-8, without their line ends. A line may hold several labelled
// values parted by runs of blanks ("Telephone: 0101   Fax: 0198"). Labels are matched without
// regard to case; an e-mail line may list several addresses.
EntryFields FieldsOf(const std::vector<std::string>& lines);

// s without the blanks and tabs at its two ends.
std::string_view Trimmed(std::string_view s);

}  // namespace ravelo
