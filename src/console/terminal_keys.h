// What ncurses reads from the keyboard, as our KeyCode strings.
#pragma once

#include <cstdint>
#include <string>

namespace ravelo {

// One result of wget_wch: isKeyCode when it returned KEY_CODE_YES (value is a KEY_* code),
// otherwise value is the character typed. ctrlEndCode is the key code that this terminal's
// Ctrl+End has ("kEND5"), or 0 when it has none. "" means no key of ours.
std::string MapTerminalKey(bool isKeyCode, uint32_t value, int ctrlEndCode);

}  // namespace ravelo
