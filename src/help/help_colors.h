// The help window's colours, by what they are for; every number lives here.
#pragma once

namespace ravelo::help_colors {

// Full blocks that fill the window while it is being set up.
inline constexpr int kBlockFg = 1;
inline constexpr int kShadowFg = 7, kShadowBg = 0;
inline constexpr int kTextFg = 0, kTextBg = 7;
inline constexpr int kBracketFg = 0, kBracketBg = 2;
inline constexpr int kKeyLineFg = 14;  // on the text background
// Left in force on return, on the caller's background.
inline constexpr int kReturnFg = 15;

}  // namespace ravelo::help_colors
