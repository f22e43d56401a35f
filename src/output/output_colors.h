// The colours and the tone of the append notice, by what they are for.
#pragma once

namespace ravelo::output_colors {

// The notice text stands out in bright white on black on the light grey panel face.
inline constexpr int kNoticeFg = 15, kNoticeBg = 0;

// The short high tone that confirms F10.
inline constexpr int kAppendToneHz = 1500;
inline constexpr double kAppendToneTicks = 0.3;

}  // namespace ravelo::output_colors
