// The search text of a prompt's last line: in a UTF-8 locale it keeps the line as written beside
// its code page 437 spelling, so that the search keys compare what the user typed, not its
// romanization.
#pragma once

#include <string>

#include "charset/query.h"
#include "console/console.h"

namespace ravelo {

inline Query TypedQuery(const Console& con, std::string typed) {
  if (!con.TextFilesInUtf8()) return Query(std::move(typed));
  return Query(std::move(typed), con.LastLineAsWritten());
}

}  // namespace ravelo
