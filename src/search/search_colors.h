// The colours of the search dialogs and their panels, by what they are for.
#pragma once

namespace ravelo::search_colors {

// The panel face and the shadow it casts over the view.
inline constexpr int kFaceFg = 15, kFaceBg = 7;
inline constexpr int kShadowFg = 7, kShadowBg = 0;

// Red instructions on the face, with the menu's key letters picked out in bright white.
inline constexpr int kPromptFg = 4;
inline constexpr int kMenuKeyFg = 15;
// Typed text, term prompts and the not-found messages: black on the face.
inline constexpr int kInputFg = 0;

// Single search: title tag and busy note, bright white on red.
inline constexpr int kSingleTagFg = 15, kSingleTagBg = 4;
// Multi-search: black-on-cyan title tag, bright-white-on-cyan busy note.
inline constexpr int kMultiTagFg = 0, kMultiTagBg = 3;
inline constexpr int kMultiBusyFg = 15, kMultiBusyBg = 3;

}  // namespace ravelo::search_colors
