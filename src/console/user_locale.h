// The user's locale, taken from the environment (LC_ALL, LC_*, LANG) as the program starts.
#pragma once

namespace ravelo {

// Takes only the parts of the user's locale that the program uses: the character set (UTF-8 or
// not, the widths of characters) and the language of the system's error messages. The others
// (numbers, dates, sorting, money…) are never asked for, and loading each is a few files and
// system calls at every start where the locales are not in one archive.
// Whether the character set is UTF-8.
bool TakeUserLocale();

}  // namespace ravelo
