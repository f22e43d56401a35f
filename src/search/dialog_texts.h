// Texts that both search dialogs show.
#pragma once

#include <string_view>

namespace ravelo {

// The line under a dialog's title: an empty input leaves the dialog.
constexpr std::string_view kExitHint = "   or <Enter> only to EXIT                             ";
static_assert(kExitHint.size() == 55);

// What a search shows while it runs, and when it found nothing: the single text, then the terms.
constexpr std::string_view kSingleBusy = " SEARCHING... ";
constexpr std::string_view kMultiBusy = " Multi-SEARCHING... ";
static_assert(kSingleBusy.size() == 14 && kMultiBusy.size() == 20);
constexpr std::string_view kTextNotFound =
    " text string not found...                              ";
constexpr std::string_view kTermsNotFound =
    " text strings not found...                             ";
static_assert(kTextNotFound.size() == 55 && kTermsNotFound.size() == 55);

}  // namespace ravelo
