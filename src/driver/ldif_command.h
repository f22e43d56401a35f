// ravelo --from-ldif: the people of an LDIF export written as the lines of RAVELO-D.TXT.
#pragma once

#include <string>

namespace ravelo {

// Reads the LDIF of file (standard input when empty or "-") and writes the lines of every person
// in it to standard output; what it skipped, and why, goes to standard error. Returns 0 when
// everything was read and someone written, 1 when no one was, 2 when the input cannot be read or
// holds a record in error (the people before and after it are written).
int RunFromLdif(const std::string& file);

}  // namespace ravelo
