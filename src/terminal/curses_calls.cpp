#include "terminal/curses_calls.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>
#include <type_traits>

namespace ravelo {

namespace {

#define RAVELO_STRINGIFY2(x) #x
#define RAVELO_STRINGIFY(x) RAVELO_STRINGIFY2(x)
// The library of the header the program was built with, by its soname.
constexpr const char* kLibrary = "libncursesw.so." RAVELO_STRINGIFY(NCURSES_VERSION_MAJOR);

CursesCalls Load() {
  // Never unloaded: the terminal is given back through it on every way out.
  void* lib = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    const char* why = ::dlerror();
    throw std::runtime_error(std::string("cannot load ") + kLibrary +
                             ", which the screen needs: " + (why ? why : "not found"));
  }
  CursesCalls c{};
  // dlsym of the library's handle also finds what its libtinfo holds.
  auto take = [&](auto& slot, const char* name) {
    void* p = ::dlsym(lib, name);
    if (p == nullptr)
      throw std::runtime_error(std::string(kLibrary) + " lacks " + name +
                               ", which the screen needs");
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(p);
  };
#define RAVELO_TAKE(name) take(c.name, #name)
  RAVELO_TAKE(newterm);
  RAVELO_TAKE(set_term);
  RAVELO_TAKE(delscreen);
  RAVELO_TAKE(endwin);
  RAVELO_TAKE(typeahead);
  RAVELO_TAKE(raw);
  RAVELO_TAKE(noecho);
  RAVELO_TAKE(nonl);
  RAVELO_TAKE(keypad);
  RAVELO_TAKE(scrollok);
  RAVELO_TAKE(curs_set);
  RAVELO_TAKE(werase);
  RAVELO_TAKE(clearok);
  RAVELO_TAKE(wmove);
  RAVELO_TAKE(wattrset);
  RAVELO_TAKE(waddnstr);
  RAVELO_TAKE(wnoutrefresh);
  RAVELO_TAKE(doupdate);
  RAVELO_TAKE(is_term_resized);
  RAVELO_TAKE(resizeterm);
  RAVELO_TAKE(def_prog_mode);
  RAVELO_TAKE(beep);
  RAVELO_TAKE(has_colors);
  RAVELO_TAKE(start_color);
  RAVELO_TAKE(use_default_colors);
  RAVELO_TAKE(tigetstr);
  RAVELO_TAKE(tigetflag);
  RAVELO_TAKE(tiparm);
#undef RAVELO_TAKE
  take(c.maxY, "getmaxy");
  take(c.maxX, "getmaxx");
  take(c.stdscrVar, "stdscr");
  take(c.linesVar, "LINES");
  take(c.colsVar, "COLS");
  take(c.colorsVar, "COLORS");
  take(c.colorPairsVar, "COLOR_PAIRS");
  return c;
}

}  // namespace

const CursesCalls& Curses() {
  // A failed load throws out of the initialisation, so the next call tries again.
  static const CursesCalls calls = Load();
  return calls;
}

}  // namespace ravelo
