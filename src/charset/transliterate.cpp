#include "charset/transliterate.h"

#include <iconv.h>
#include <locale.h>

#include <unordered_map>

#include "charset/cp437.h"

namespace ravelo {

namespace {

bool Allowed(unsigned char b, CharUse use) {
  if (use == CharUse::kTyped) return b >= 32 && b != 127;
  return !cp437::ActsWhenPrinted(b);
}

// glibc's transliteration follows LC_CTYPE (in the C locale Ł has none): it runs under a fixed
// UTF-8 locale, so that a record file never depends on the user's locale.
class Transliterator {
 public:
  Transliterator() {
    locale_ = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    const locale_t old = Enter();
    cd_ = ::iconv_open("IBM437//TRANSLIT", "UTF-8");
    Leave(old);
  }

  // What iconv makes of cp; "?" when it fails.
  std::string Convert(char32_t cp) {
    if (cd_ == iconv_t(-1)) return "?";
    std::string in;
    cp437::AppendUtf8(in, cp);
    char out[32];
    char* inPtr = in.data();
    size_t inLeft = in.size();
    char* outPtr = out;
    size_t outLeft = sizeof out;
    const locale_t old = Enter();
    const size_t r = ::iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    Leave(old);
    if (r == size_t(-1) || inLeft != 0) return "?";
    return std::string(out, size_t(outPtr - out));
  }

 private:
  locale_t Enter() const { return locale_ ? ::uselocale(locale_) : locale_t(0); }
  void Leave(locale_t old) const {
    if (locale_) ::uselocale(old);
  }

  locale_t locale_ = locale_t(0);
  iconv_t cd_ = iconv_t(-1);
};

std::string Compute(char32_t cp, CharUse use) {
  if (cp < 0x80) return std::string(1, char(cp));
  if (auto b = cp437::FromUnicode(cp); b && Allowed(*b, use)) return std::string(1, char(*b));
  static Transliterator transliterator;
  std::string t = transliterator.Convert(cp);
  for (char c : t)
    if (!Allowed(uint8_t(c), use)) return "?";
  return t;
}

}  // namespace

std::string Cp437ForCharacter(char32_t cp, CharUse use) {
  // A directory names the same few hundred characters again and again.
  static std::unordered_map<char32_t, std::string> cache[2];
  auto& known = cache[use == CharUse::kTyped ? 1 : 0];
  auto it = known.find(cp);
  if (it != known.end()) return it->second;
  return known.emplace(cp, Compute(cp, use)).first->second;
}

}  // namespace ravelo
