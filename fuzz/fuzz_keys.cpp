// Any bytes from a terminal, in any pieces, with the Esc delay running out anywhere: the reader
// never crashes, every key it gives is a KeyCode (one byte, one whole character in UTF-8, or NUL
// and a scan character), nothing of a half sequence is held once the delay is over, and a Down
// sent after it all comes through. With mouse reports taken, a report gives no key but at most an
// event on a real cell, and a wheel report sent after it all comes through whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "charset/utf8.h"
#include "console/keys.h"
#include "terminal/terminal_keys.h"

namespace {

void CheckMouse(ravelo::KeyParser& p, const std::string& k, bool mouse) {
  const std::optional<ravelo::MouseEvent> m = p.TakeMouse();
  if (!m) return;
  if (!mouse || !k.empty() || m->row < 1 || m->col < 1) std::abort();
}

void CheckKey(const std::string& k) {
  if (k.size() == 2 && k[0] == '\0') return;
  if (k.size() <= 1) return;
  // Otherwise one typed character in UTF-8, whole and valid.
  const ravelo::utf8::Decoded d = ravelo::utf8::Decode(k);
  if (d.status != ravelo::utf8::Status::kChar || d.length != k.size() || d.cp < 0x80) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ravelo::KeyParser p(size > 0 && (data[0] & 1) != 0);
  const bool mouse = size > 0 && (data[0] & 4) != 0;
  p.AcceptMouse(mouse);
  if (size > 0 && (data[0] & 2) != 0)
    p.AddSpelling(
        {"\x1b"
         "A",
         ravelo::key::kUp});
  size_t i = size > 0 ? 1 : 0;
  while (i < size) {
    // A control byte: how many bytes come in this piece, and whether the delay ran out after it.
    const uint8_t control = data[i++];
    const size_t n = std::min<size_t>(control & 0x3f, size - i);
    p.Feed(std::string_view(reinterpret_cast<const char*>(data + i), n));
    i += n;
    const bool delayOver = (control & 0x40) != 0;
    while (auto k = p.Next(delayOver)) {
      CheckKey(*k);
      CheckMouse(p, *k, mouse);
    }
    if ((control & 0x80) != 0) p.DropKeys();
  }
  while (auto k = p.Next(true)) {
    CheckKey(*k);
    CheckMouse(p, *k, mouse);
  }
  if (p.Waiting()) std::abort();
  p.Feed("\x1b[<65;3;4M");
  auto wheel = p.Next(false);
  if (!wheel || !wheel->empty()) std::abort();
  const std::optional<ravelo::MouseEvent> m = p.TakeMouse();
  const ravelo::MouseEvent notch{ravelo::MouseEvent::Kind::kWheelDown, 4, 3};
  if (mouse ? m != notch : m.has_value()) std::abort();
  p.Feed("\x1b[B");
  auto down = p.Next(false);
  if (!down || *down != ravelo::key::kDown) std::abort();
  return 0;
}
