// What a fatal signal's handler does before the program ends: remove a half-built file, give the
// terminal back. A fixed table in static memory that the handler only reads, so the layers that
// add to it need not know each other or the handler.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ravelo {

// Runs inside a signal handler: it may call only async-signal-safe functions (write, unlink,
// tcsetattr) and read only memory that was complete before it was added.
using SignalCleanup = void (*)();

constexpr int kSignalCleanupSlots = 8;

// Adds fn and returns its slot. Throws std::length_error when every slot is taken. Called from
// the program, never from a handler; so are the two below.
int AddSignalCleanup(SignalCleanup fn);
// Adds a file that the cleanups unlink. The path is copied into the slot first and published
// with one atomic store, so a handler sees the whole name or none. Returns -1, adding nothing,
// for a path longer than any path unlink takes.
int AddSignalRemoval(std::string_view path);
// Frees a slot of either kind; -1 is ignored. Once it returns, no handler will act on it.
void RemoveSignalCleanup(int slot);

// Runs the cleanups in slot order. Async-signal-safe, and only the first call acts: a signal
// that arrives during the cleanups does not run them again.
void RunSignalCleanups();

// Tests: the files the cleanups would unlink now, and a table that runs again.
std::vector<std::string> SignalRemovals();
void RearmSignalCleanups();

}  // namespace ravelo
