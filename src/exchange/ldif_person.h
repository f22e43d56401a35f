// A person of a directory server, as read from LDIF, written as the lines of RAVELO-D.TXT.
#pragma once

#include <string>
#include <vector>

#include "exchange/ldif.h"

namespace ravelo {

// Whether the record describes a person: its objectClass is person or one of the classes made
// from it (organizationalPerson, inetOrgPerson, residentialPerson), in any case.
bool IsPerson(const LdifRecord& record);

// The person's lines, in UTF-8 and without line ends: "NAME:" from cn (or displayName, or
// givenName and sn), "ADDRESS:" from postalAddress (or street, postal code, town, state and
// country), "Telephone:", "Mobile:", "Fax:", "E-mail:" one value a line, and "DUTIES:" from title
// and ou, then a blank line to part it from the next. A line longer than 80 characters goes on
// in lines indented under its text. None when the record names no one.
std::vector<std::string> PersonLines(const LdifRecord& record);

}  // namespace ravelo
