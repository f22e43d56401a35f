// An entry as a vCard 4.0 (RFC 6350), for an address book: FN, TEL, EMAIL, ADR and a NOTE of the
// rest, each content line escaped, folded at 75 octets and ended by CR LF.
#pragma once

#include <string>
#include <string_view>

#include "exchange/entry_fields.h"

namespace ravelo {

// s as a vCard text value: backslash, comma and line break escaped, and, in a field of a
// compound value (component), the semicolon too. Control characters other than a tab, which no
// content line may hold, become blanks.
std::string EscapedText(std::string_view s, bool component = false);

// One content line, folded so that no line is longer than 75 octets without its CR LF (a folded
// line goes on after CR LF and a blank), never within a UTF-8 character, and ended by CR LF.
std::string FoldedLine(std::string_view line);

// The vCard of an entry. A block without a NAME: line is named by its first line; one without
// any text gives no vCard (an empty string).
std::string VCardOf(const EntryFields& entry);

}  // namespace ravelo
