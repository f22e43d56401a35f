// The KeyCode strings: one character for an ordinary key (a code page 437 byte, or a character in
// UTF-8), NUL + scan character for the others.
#pragma once

#include <string>

#include "charset/control_codes.h"

namespace ravelo::key {

inline std::string Ext(char scan) {
  return std::string(1, '\0') + scan;
}

inline const std::string kEnter(1, char(ctrl::kReturn));
inline const std::string kEsc(1, char(ctrl::kEsc));
inline const std::string kBackspace(1, char(ctrl::kBackspace));
inline const std::string kCtrlL(1, char(ctrl::kFormFeed));
inline const std::string kF1 = Ext(';');
inline const std::string kF2 = Ext('<');
inline const std::string kF5 = Ext('?');
inline const std::string kF10 = Ext('D');
inline const std::string kHome = Ext('G');
inline const std::string kUp = Ext('H');
inline const std::string kPageUp = Ext('I');
inline const std::string kLeft = Ext('K');
inline const std::string kRight = Ext('M');
inline const std::string kEnd = Ext('O');
inline const std::string kDown = Ext('P');
inline const std::string kPageDown = Ext('Q');
inline const std::string kIns = Ext('R');
inline const std::string kDel = Ext('S');
inline const std::string kCtrlEnd = Ext('u');

}  // namespace ravelo::key
