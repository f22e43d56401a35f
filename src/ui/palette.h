// Every colour of the program, named by what it is for: a Colors pair sets both, an Fg or a Bg
// sets one and keeps the other in force. Colour numbers appear nowhere else.
#pragma once

namespace ravelo {

struct ColorPair {
  int fg;
  int bg;
};

// Start-up and shut-down.
constexpr int StartFg = 15;  // on the cleared screen
constexpr ColorPair ImportMessageColors{15, 0};
constexpr int ImportBusyFg = 31;  // 15 blinking, until the intro clears the screen
constexpr ColorPair IntroColors{15, 1};
constexpr ColorPair CurtainColors{7, 0};

// The record view and everything printed over it.
constexpr ColorPair ViewColors{15, 1};
constexpr ColorPair LabelColors{14, 0};
constexpr int StarLineFg = 11;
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
constexpr int DateErrorFg = 12;  // a date past the last one the day count knows

// The screen for a missing or too small record file.
constexpr int NoFileTitleFg = 14;
constexpr int NoFileTextFg = 15;

// The popup panel: its face and the shadow it casts over the view.
constexpr ColorPair PanelFaceColors{15, 7};
constexpr ColorPair ShadowColors{7, 0};

// The dialogs on the panel face.
constexpr int DialogPromptFg = 4;            // red instructions
constexpr int DialogKeyLetterFg = 15;        // the menu's key letters in the red text
constexpr int DialogInputFg = 0;             // typed text, term prompts, the not-found messages
constexpr ColorPair SingleTagColors{15, 4};  // title tag and busy note of the single search
constexpr ColorPair MultiTagColors{0, 3};
constexpr ColorPair MultiBusyColors{15, 3};
constexpr ColorPair AppendNoticeColors{15, 0};

// The help window.
constexpr int HelpBlockFg = 1;  // the full blocks that fill it while it is set up
constexpr ColorPair HelpTextColors{0, 7};
constexpr ColorPair HelpBracketColors{0, 2};
constexpr int HelpKeyLineFg = 14;  // on the text background
constexpr int HelpReturnFg = 15;   // left in force on return, on the caller's background

}  // namespace ravelo
