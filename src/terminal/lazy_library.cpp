// The shared library that the program reaches through stubs made when it is built
// (scripts/lazy-library-stubs.sh): loaded at the first call into it, so that a start that never
// needs it (--count of an ASCII text, the first view of a code page 437 directory) does without
// it and its relocations.
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <string>

#include "files/signal_cleanups.h"
#include "terminal/signals.h"

namespace {

struct LazyObject {
  const char* name;
  void* copy;
  unsigned long size;
};

}  // namespace

#define RAVELO_HIDDEN __attribute__((visibility("hidden")))
extern "C" {
// What the stubs hold: a slot for each function, first pointing at the load, and room for each
// variable, in pages of their own from begin to end.
extern RAVELO_HIDDEN char ravelo_lazy_begin[], ravelo_lazy_end[];
extern RAVELO_HIDDEN void* ravelo_lazy_slots[];
extern RAVELO_HIDDEN const char* const ravelo_lazy_names[];   // by slot, ended by null
extern RAVELO_HIDDEN const LazyObject ravelo_lazy_objects[];  // ended by a null name
extern RAVELO_HIDDEN const char ravelo_lazy_library[];        // the library's soname
// Called by the stubs, with the arguments of the call kept, on the first call of any.
RAVELO_HIDDEN void ravelo_lazy_load();
}

namespace ravelo {

namespace {

// Nothing can go on without the library: the line is said, on the screen as what the terminal
// is left with, the terminal is given back and a half-built file removed, as on a fatal signal.
[[noreturn]] void CannotLoad(const std::string& why) {
  const std::string line = std::string("ravelo: cannot load ") + ravelo_lazy_library + ": " + why;
  const std::string withEnd = line + "\n";
  WriteAll(STDERR_FILENO, withEnd.data(), withEnd.size());
  KeepScreenText({&line, 1});
  RunSignalCleanups();
  ::_exit(2);
}

void Load() {
  void* lib = ::dlopen(ravelo_lazy_library, RTLD_NOW | RTLD_GLOBAL);
  if (lib == nullptr) {
    const char* why = ::dlerror();
    CannotLoad(why ? why : "not found");
  }
  // The variables first: a function's slot, once filled, lets other threads call straight in.
  for (const LazyObject* o = ravelo_lazy_objects; o->name != nullptr; ++o) {
    const void* own = ::dlsym(lib, o->name);
    if (own == nullptr) CannotLoad(std::string("it lacks ") + o->name);
    std::memcpy(o->copy, own, o->size);
  }
  for (size_t i = 0; ravelo_lazy_names[i] != nullptr; ++i) {
    void* fn = ::dlsym(lib, ravelo_lazy_names[i]);
    if (fn == nullptr) CannotLoad(std::string("it lacks ") + ravelo_lazy_names[i]);
    __atomic_store_n(&ravelo_lazy_slots[i], fn, __ATOMIC_RELEASE);
  }
  // Read-only from now on, as the loader's own table of addresses is.
  ::mprotect(ravelo_lazy_begin, size_t(ravelo_lazy_end - ravelo_lazy_begin), PROT_READ);
}

}  // namespace

}  // namespace ravelo

void ravelo_lazy_load() {
  static std::once_flag once;
  std::call_once(once, ravelo::Load);
}
