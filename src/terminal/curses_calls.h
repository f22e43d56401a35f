// ncursesw as the terminal's backend reaches it: loaded when the first terminal is taken, so that
// the commands that never draw (--count, --find, --vcard, --help) start without it.
#pragma once

#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace ravelo {

// The functions and variables of ncursesw (and its libtinfo) that the terminal side uses.
struct CursesCalls {
  decltype(&::newterm) newterm;
  decltype(&::set_term) set_term;
  decltype(&::delscreen) delscreen;
  decltype(&::endwin) endwin;
  decltype(&::typeahead) typeahead;
  decltype(&::raw) raw;
  decltype(&::noecho) noecho;
  decltype(&::nonl) nonl;
  decltype(&::keypad) keypad;
  decltype(&::scrollok) scrollok;
  decltype(&::curs_set) curs_set;
  decltype(&::werase) werase;
  decltype(&::clearok) clearok;
  decltype(&::wmove) wmove;
  decltype(&::wattrset) wattrset;
  decltype(&::waddnstr) waddnstr;
  decltype(&::wnoutrefresh) wnoutrefresh;
  decltype(&::doupdate) doupdate;
  decltype(&::is_term_resized) is_term_resized;
  decltype(&::resizeterm) resizeterm;
  decltype(&::def_prog_mode) def_prog_mode;
  decltype(&::beep) beep;
  decltype(&::has_colors) has_colors;
  decltype(&::start_color) start_color;
  decltype(&::use_default_colors) use_default_colors;
  decltype(&::tigetstr) tigetstr;
  decltype(&::tigetflag) tigetflag;
  decltype(&::tiparm) tiparm;
  // A window's size, as the functions that newer headers (opaque windows) make of getmaxyx;
  // older ones read the window's fields in a macro.
  int (*maxY)(const WINDOW*);
  int (*maxX)(const WINDOW*);
  WINDOW** stdscrVar;
  int* linesVar;
  int* colsVar;
  int* colorsVar;
  int* colorPairsVar;

  WINDOW* Stdscr() const { return *stdscrVar; }
  int Lines() const { return *linesVar; }
  int Cols() const { return *colsVar; }
  void SizeOf(const WINDOW* w, int& h, int& x) const {
    h = maxY(w);
    x = maxX(w);
  }
};

// Loads ncursesw on the first call; throws std::runtime_error, saying what is missing, when it
// cannot.
const CursesCalls& Curses();

}  // namespace ravelo
