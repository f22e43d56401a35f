#include "charset/fold.h"

namespace ravelo {

namespace {

constexpr std::array<uint8_t, 256> MakeFoldTable() {
  std::array<uint8_t, 256> t{};
  for (int b = 0; b < 256; ++b) t[size_t(b)] = uint8_t(b);
  for (int b = 'A'; b <= 'Z'; ++b) t[size_t(b)] = uint8_t(b + 32);
  // The accented letters of code page 437, capitals and small letters, by their base letter.
  const struct {
    char base;
    const char* bytes;
  } accented[] = {
      {'a', "\x83\x84\x85\x86\x8E\x8F\xA0"},  // â ä à å Ä Å á
      {'c', "\x80\x87"},                      // Ç ç
      {'e', "\x82\x88\x89\x8A\x90"},          // é ê ë è É
      {'i', "\x8B\x8C\x8D\xA1"},              // ï î ì í
      {'n', "\xA4\xA5"},                      // ñ Ñ
      {'o', "\x93\x94\x95\x99\xA2"},          // ô ö ò Ö ó
      {'u', "\x81\x96\x97\x9A\xA3"},          // ü û ù Ü ú
      {'y', "\x98"},                          // ÿ
  };
  for (const auto& a : accented) {
    for (const char* p = a.bytes; *p; ++p) t[uint8_t(*p)] = uint8_t(a.base);
  }
  t[0x92] = 0x91;  // Æ → æ, which has no base letter of one byte
  return t;
}

}  // namespace

constinit const std::array<uint8_t, 256> kFoldTable = MakeFoldTable();

}  // namespace ravelo
