// The browser's keys as data: each row a key, the letter that does the same, and its action on
// the browser's state.
#pragma once

#include <optional>
#include <string_view>

#include "browser/browser_view.h"

namespace ravelo {

class Console;

// What the loop does once a key's action is done.
enum class AfterKey {
  kEndCheck,  // the end check, then the redraw
  kRedraw,    // the redraw only
  kLeave,     // nothing more: the browser returns
};

struct KeyContext {
  Console& con;
  BrowserView& view;
  float delayFactor;
};

struct KeyBinding {
  std::string_view code;                // the KeyCode
  char letter;                          // a letter that does the same in either case; 0 for none
  std::optional<SearchKind> onlyAfter;  // the row counts only after this kind of search
  void (*action)(KeyContext&);
  AfterKey then;
};

// The row that key matches, tested in the table's order; null for a key that does nothing but
// the end check and the redraw. The keys of less are aliases and act as the key they stand for.
const KeyBinding* FindKeyBinding(std::string_view key, SearchKind lastSearch);

// The key that a key of less stands for ("q" is Esc), or the key itself.
std::string_view StandsFor(std::string_view key);

}  // namespace ravelo
