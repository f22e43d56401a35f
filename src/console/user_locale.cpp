/*
 * Sets two locale categories, then reads the codeset, which follows the LC_CTYPE just set.
 */
#include "console/user_locale.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

namespace ravelo {

bool TakeUserLocale() {
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

}  // namespace ravelo
