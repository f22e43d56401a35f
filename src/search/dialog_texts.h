// Texts that both search dialogs show.
#pragma once

#include <string_view>

namespace ravelo {

// The line under a dialog's title: an empty input leaves the dialog.
constexpr std::string_view kExitHint = "   or <Enter> only to EXIT                             ";
static_assert(kExitHint.size() == 55);

}  // namespace ravelo
