// The signals of a terminal program: the terminal's restore on every signal that ends the
// program (crashes included), and the wake-up of the key poll on a resize, Ctrl-Z sent as a
// signal and the return from a stop. What a handler reads is filled in ahead of time here.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace ravelo {

// Restores the terminal, removes a half-written record file and ends the program on the signals
// that stop it. Call before the terminal is taken over.
void InstallSignalHandlers();

// The terminal's modes as the program found them, kept for every way out.
void SaveTerminalModes();
// Puts them back, once what was written has gone out.
void PutBackTerminalModes();

// While the terminal is ours, a signal that ends the program restores it first.
void SetTerminalOurs(bool ours);
// The bytes that leave our screen: attributes off, cursor on, keypad off, main screen.
void KeepLeavingBytes(std::string_view bytes);
// The text left on the terminal after it is restored: the rows up to the last one that holds
// text, each ended by a line feed.
void KeepScreenText(std::span<const std::string> rows);
// Writes that text, at an ordinary way out.
void WriteKeptText();

// Writes all of p, or as much as the descriptor takes before it fails.
void WriteAll(int fd, const char* p, size_t n);

// What woke the key poll since the last look.
struct Wakes {
  bool resized = false;
  bool stopAsked = false;
  bool continued = false;
  bool operator==(const Wakes&) const = default;
};
// The read end of the pipe that a wake-up signal writes to; -1 when there is none.
int WakeFd();
// The signals that came since the last call, with the pipe emptied.
Wakes TakeWakes();

// Started with Ctrl-Z ignored (no job control): a stop does nothing then.
bool StopIgnored();
// Stops the whole process group as the shell's job control expects, and returns once it goes on,
// with the wake-ups of the stop itself forgotten.
void StopAsJob();

}  // namespace ravelo
