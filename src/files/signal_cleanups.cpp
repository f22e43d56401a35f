/*
 * Keeps a fixed static table of callbacks and file paths that a signal handler walks before the
 * program ends. Adding an entry claims a slot with a compare-and-swap and then publishes a
 * pointer. The walk acts only on pointers that are not null, so it passes over a slot that is
 * claimed but not yet filled.
 */
#include "files/signal_cleanups.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <stdexcept>

namespace ravelo {

namespace {

// A handler may only touch atomics that need no lock.
static_assert(std::atomic<SignalCleanup>::is_always_lock_free);
static_assert(std::atomic<const char*>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

struct Slot {
  std::atomic<bool> taken{false};
  std::atomic<SignalCleanup> fn{nullptr};
  // Points at path once the name in it is complete; null while it is being written.
  std::atomic<const char*> removal{nullptr};
  char path[PATH_MAX] = {};
};

Slot g_slots[kSignalCleanupSlots];
volatile sig_atomic_t g_ran = 0;

int Claim() {
  for (int i = 0; i < kSignalCleanupSlots; ++i) {
    bool expected = false;
    if (g_slots[i].taken.compare_exchange_strong(expected, true)) return i;
  }
  throw std::length_error("no free signal cleanup slot");
}

}  // namespace

int AddSignalCleanup(SignalCleanup fn) {
  const int i = Claim();
  g_slots[i].fn.store(fn);
  return i;
}

int AddSignalRemoval(std::string_view path) {
  // PATH_MAX counts the ending null, so the longest name that fits has PATH_MAX - 1 bytes. An
  // empty name also gets -1.
  if (path.empty() || path.size() >= PATH_MAX) return -1;
  const int i = Claim();
  Slot& s = g_slots[i];
  std::memcpy(s.path, path.data(), path.size());
  s.path[path.size()] = 0;
  s.removal.store(s.path);
  return i;
}

void RemoveSignalCleanup(int slot) {
  if (slot < 0 || slot >= kSignalCleanupSlots) return;
  Slot& s = g_slots[slot];
  // Both pointers are cleared before taken: in the other order a new owner could claim the slot
  // and have its own entry wiped here.
  s.fn.store(nullptr);
  s.removal.store(nullptr);
  s.taken.store(false);
}

void RunSignalCleanups() {
  if (g_ran) return;
  g_ran = 1;
  for (Slot& s : g_slots) {
    if (SignalCleanup fn = s.fn.load()) fn();
    if (const char* path = s.removal.load()) ::unlink(path);
  }
}

std::vector<std::string> SignalRemovals() {
  std::vector<std::string> out;
  for (const Slot& s : g_slots)
    if (const char* path = s.removal.load()) out.emplace_back(path);
  return out;
}

void RearmSignalCleanups() {
  g_ran = 0;
}

}  // namespace ravelo
