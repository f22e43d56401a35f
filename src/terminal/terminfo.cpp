/*
 * Looks up terminfo entries through curses and returns strings as copies with the padding cut out,
 * so callers meet neither curses' error pointers nor its buffers.
 */
#include "terminal/terminfo.h"

#include <cstring>

#include "terminal/curses_calls.h"

namespace ravelo {

namespace {

// tigetstr's answer for a name the terminal lacks or that is no string.
bool Missing(const char* s) {
  return s == nullptr || s == reinterpret_cast<const char*>(-1);
}

}  // namespace

std::string WithoutPadding(const char* s) {
  std::string out;
  for (const char* p = s; *p != 0; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* close = std::strchr(p, '>');
      if (close != nullptr) {
        // The loop's ++p then steps past the '>', so "ab$<5/>c" gives "abc"; a "$<" that is never
        // closed stays as text.
        p = close;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

std::string Capability(const char* name) {
  const char* s = Curses().tigetstr(name);
  if (Missing(s)) return {};
  return WithoutPadding(s);
}

std::string Parameterised(const char* name, int a, int b) {
  const char* s = Curses().tigetstr(name);
  if (Missing(s)) return {};
  const char* filled = Curses().tiparm(s, a, b);
  return filled == nullptr ? std::string() : WithoutPadding(filled);
}

bool HasFlag(const char* name) {
  // tigetflag gives -1 for a name that is no flag and 0 for one the terminal lacks.
  return Curses().tigetflag(name) > 0;
}

}  // namespace ravelo
