// The answer to a mail client's address query (mutt's and neomutt's query_command): a first line
// that the client shows as a message, then one line per address: address, name and one more
// field, parted by tabs.
#pragma once

#include <cstddef>
#include <string>

#include "exchange/entry_fields.h"

namespace ravelo {

// The lines of the entry's e-mail addresses, each ended by LF, with the NAME: text as the name
// and the first line of the address as the other field; none when the entry has no address.
std::string MailQueryLines(const EntryFields& entry);

// The first line of the answer, ended by LF, for the number of addresses found.
std::string MailQueryFirstLine(size_t addresses);

}  // namespace ravelo
