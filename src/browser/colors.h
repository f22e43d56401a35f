// The browser's colours, named by what they are for; every number lives here.
#pragma once

namespace ravelo {

struct ColorPair {
  int fg;
  int bg;
};

// The record view and everything printed over it.
constexpr ColorPair ViewColors{15, 1};
constexpr ColorPair LabelColors{14, 0};
constexpr int StarLineFg = 11;  // keeps the background in force
constexpr int SearchTextFg = 13;
constexpr int OrTermFg = 10;
constexpr int AndTermFg = 12;

// Rows 24 and 25.
constexpr ColorPair CounterColors{0, 7};
constexpr ColorPair StatusTextColors{0, 7};
constexpr int MenuKeyLetterFg = 15;  // H, S and M stand out in their fields
constexpr int MenuTextFg = 0;
constexpr int MenuHelpBg = 2;
constexpr int MenuSearchBg = 4;
constexpr int MenuMultiBg = 3;
constexpr int MenuMoreBg = 5;
constexpr int MenuExitBg = 7;

// A date past the last one the day count knows.
constexpr int DateErrorFg = 12;

// The screen for a missing or too small record file.
constexpr int NoFileTitleFg = 14;
constexpr int NoFileTextFg = 15;

}  // namespace ravelo
