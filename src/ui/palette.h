// Every colour of the program, named by what it is for: a Colors pair sets both, an Fg or a Bg
// sets one and keeps the other in force. Colour numbers appear nowhere else.
#pragma once

namespace ravelo {

struct ColorPair {
  int fg;
  int bg;
};

// Start-up and shut-down.
constexpr int kStartFg = 15;  // on the cleared screen
constexpr ColorPair kImportMessageColors{15, 0};
constexpr int kImportBusyFg = 31;  // 15 blinking, until the intro clears the screen
constexpr ColorPair kIntroColors{15, 1};
constexpr ColorPair kCurtainColors{7, 0};

// The record view and everything printed over it.
constexpr ColorPair kViewColors{15, 1};
constexpr ColorPair kLabelColors{14, 0};
constexpr int kStarLineFg = 11;
constexpr int kSearchTextFg = 13;
constexpr int kOrTermFg = 10;
constexpr int kAndTermFg = 12;

// Rows 24 and 25.
constexpr ColorPair kCounterColors{0, 7};
constexpr ColorPair kStatusTextColors{0, 7};
constexpr int kMenuKeyLetterFg = 15;  // H, S and M stand out in their fields
constexpr int kMenuTextFg = 0;
constexpr int kMenuHelpBg = 2;
constexpr int kMenuSearchBg = 4;
constexpr int kMenuMultiBg = 3;
constexpr int kMenuMoreBg = 5;
constexpr int kMenuExitBg = 7;
constexpr int kDateErrorFg = 12;  // a date past the last one the day count knows

// The screen for a missing or too small record file.
constexpr int kNoFileTitleFg = 14;
constexpr int kNoFileTextFg = 15;

// The popup panel: its face and the shadow it casts over the view.
constexpr ColorPair kPanelFaceColors{15, 7};
constexpr ColorPair kShadowColors{7, 0};

// The dialogs on the panel face.
constexpr int kDialogPromptFg = 4;            // red instructions
constexpr int kDialogKeyLetterFg = 15;        // the menu's key letters in the red text
constexpr int kDialogInputFg = 0;             // typed text, term prompts, the not-found messages
constexpr ColorPair kSingleTagColors{15, 4};  // title tag and busy note of the single search
constexpr ColorPair kMultiTagColors{0, 3};
constexpr ColorPair kMultiBusyColors{15, 3};
constexpr ColorPair kAppendNoticeColors{15, 0};

// The help window.
constexpr int kHelpBlockFg = 1;  // the full blocks that fill it while it is set up
constexpr ColorPair kHelpTextColors{0, 7};
constexpr ColorPair kHelpBracketColors{0, 2};
constexpr int kHelpKeyLineFg = 14;  // on the text background
constexpr int kHelpReturnFg = 15;   // left in force on return, on the caller's background

}  // namespace ravelo
