#include "charset/search_fold.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "charset/cp437.h"
#include "charset/utf8.h"

namespace ravelo {

namespace {

// kFoldPageOf, kFoldPages, kFoldPool: made at build time from the collator itself.
#include <fold_table.inc>  // made in the build folder

constexpr uint32_t kSelf = 0xFFFFFFFFu;

size_t EncodeUtf8(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = char(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = char(0xC0 | (c >> 6));
    out[1] = char(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = char(0xE0 | (c >> 12));
    out[1] = char(0x80 | ((c >> 6) & 0x3F));
    out[2] = char(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = char(0xF0 | (c >> 18));
  out[1] = char(0x80 | ((c >> 12) & 0x3F));
  out[2] = char(0x80 | ((c >> 6) & 0x3F));
  out[3] = char(0x80 | (c & 0x3F));
  return 4;
}

// The fold of each code page 437 byte, worked out once.
struct Cp437Folds {
  std::array<std::string, 256> of;
  // The same, each padded to a word that one copy moves; a fold longer than that has none.
  static constexpr size_t kWord = 8;
  std::array<std::array<char, kWord>, 256> word{};
  std::array<uint8_t, 256> length{};
  bool fitWords = true;
  size_t longest = 0;
  Cp437Folds() {
    char scratch[4];
    for (int b = 0; b < 256; ++b) {
      const std::string& f = of[size_t(b)] = FoldOfChar(cp437::ToUnicode(uint8_t(b)), scratch);
      if (f.size() > kWord) fitWords = false;
      std::copy_n(f.data(), std::min(f.size(), kWord), word[size_t(b)].data());
      length[size_t(b)] = uint8_t(f.size());
      longest = std::max(longest, f.size());
    }
  }
};

void Note(std::vector<uint32_t>* from, size_t count, size_t at) {
  if (from) from->insert(from->end(), count, uint32_t(at));
}

}  // namespace

std::string_view FoldOfChar(char32_t c, char (&scratch)[4]) {
  if (c > 0x10FFFF) c = 0xFFFD;
  const uint16_t page = kFoldPageOf[c >> 8];
  if (page != 0) {
    const uint32_t e = kFoldPages[page - 1][c & 0xFF];
    if (e != kSelf) return {reinterpret_cast<const char*>(kFoldPool) + (e >> 8), size_t(e & 0xFF)};
  }
  return {scratch, EncodeUtf8(c, scratch)};
}

namespace {

// ASCII folds to at most one byte: its own, a small letter's, or none (a control), -1.
struct AsciiFolds {
  std::array<int16_t, 128> of;
  // The same as a byte and whether it is kept, for a copy without a branch.
  std::array<char, 128> byte{};
  std::array<uint8_t, 128> kept{};
  AsciiFolds() {
    char scratch[4];
    for (int b = 0; b < 128; ++b) {
      const std::string_view f = FoldOfChar(char32_t(b), scratch);
      of[size_t(b)] = f.empty() ? int16_t(-1) : int16_t(uint8_t(f[0]));
      byte[size_t(b)] = f.empty() ? ' ' : f[0];
      kept[size_t(b)] = !f.empty();
    }
  }
};

}  // namespace

void AppendSearchFold(std::string_view utf8, std::string& out, std::vector<uint32_t>* from) {
  static const AsciiFolds ascii;
  char scratch[4];
  for (size_t i = 0; i < utf8.size();) {
    if (uint8_t(utf8[i]) < 0x80) {
      // A run of ASCII, the most of every directory, by the table straight into out.
      size_t end = i;
      while (end < utf8.size() && uint8_t(utf8[end]) < 0x80) ++end;
      const size_t at = out.size();
      out.resize(at + (end - i));
      char* o = out.data() + at;
      if (!from) {
        for (size_t k = i; k < end; ++k) {
          const auto c = uint8_t(utf8[k]);
          *o = ascii.byte[c];
          o += ascii.kept[c];
        }
      }
      for (size_t k = i; from && k < end; ++k) {
        const int16_t f = ascii.of[uint8_t(utf8[k])];
        if (f < 0) continue;
        *o++ = char(f);
        from->push_back(uint32_t(k));
      }
      out.resize(size_t(o - out.data()));
      i = end;
      continue;
    }
    const utf8::Decoded d = utf8::Decode(utf8.substr(i));
    const std::string_view f =
        FoldOfChar(d.status == utf8::Status::kChar ? d.cp : char32_t(0xFFFD), scratch);
    out += f;
    Note(from, f.size(), i);
    i += d.length;
  }
}

void AppendSearchFoldCp437(std::string_view bytes, std::string& out, std::vector<uint32_t>* from) {
  static const Cp437Folds folds;
  if (!from && folds.fitWords) {
    // The import folds every line: a word a byte copied into room made once, kept as long as
    // the byte's fold.
    size_t at = out.size();
    out.resize(at + bytes.size() * folds.longest + Cp437Folds::kWord);
    char* o = out.data();
    for (char c : bytes) {
      std::memcpy(o + at, folds.word[uint8_t(c)].data(), Cp437Folds::kWord);
      at += folds.length[uint8_t(c)];
    }
    out.resize(at);
    return;
  }
  for (size_t i = 0; i < bytes.size(); ++i) {
    const std::string& f = folds.of[uint8_t(bytes[i])];
    out += f;
    Note(from, f.size(), i);
  }
}

}  // namespace ravelo
