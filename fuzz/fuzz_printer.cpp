// Any sequence of cursor moves, colours and strings: the cursor stays valid and nothing is written
// outside the 25 x 80 cells (checked by the library's bounds assertions in this build).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/headless_backend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ravelo::HeadlessBackend keys;
  ravelo::Console con(keys, ".");
  size_t i = 0;
  auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
  while (i < size) {
    switch (next() % 6) {
      case 0:
        con.MoveCursor(next() % 25 + 1, next() % 80 + 1);
        break;
      case 1:
        con.SetColors(next() % 32, next() % 16);
        break;
      case 2: {
        const size_t n = std::min<size_t>(next(), size - i);
        con.PrintText(std::string(reinterpret_cast<const char*>(data + i), n));
        i += n;
        break;
      }
      case 3:
        con.LineEnd();
        break;
      case 4:
        con.PrintNumber(double(int8_t(next())) * 1000 + next());
        break;
      case 5:
        if (next() & 1)
          con.ClearScreen();
        else
          con.MoveCursor(std::nullopt, next() % 80 + 1);
        break;
    }
    if (con.CursorRow() < 1 || con.CursorRow() > 25 || con.CursorCol() < 1 ||
        con.CursorCol() > 81) {
      std::abort();
    }
  }
  return 0;
}
