#include "charset/fold.h"

#include <gtest/gtest.h>

#include <string>

#include "charset/cp437.h"

namespace ravelo {
namespace {

// The code page 437 byte of a glyph, so that the cases read as letters rather than byte values.
char Byte(char32_t glyph) {
  const auto b = cp437::FromUnicode(glyph);
  EXPECT_TRUE(b.has_value()) << uint32_t(glyph);
  return char(b.value_or(0));
}

TEST(FoldTest, EveryLetterFoldsToItsBaseAndEveryOtherByteToItself) {
  const struct {
    char32_t from, to;
  } cases[] = {
      // accented capitals to their small letters, and on to the base letter
      {U'Ç', U'c'},
      {U'Ä', U'a'},
      {U'Å', U'a'},
      {U'É', U'e'},
      {U'Ö', U'o'},
      {U'Ü', U'u'},
      {U'Ñ', U'n'},
      {U'Æ', U'æ'},
      // accented small letters to the base letter
      {U'ç', U'c'},
      {U'ü', U'u'},
      {U'ú', U'u'},
      {U'ù', U'u'},
      {U'û', U'u'},
      {U'é', U'e'},
      {U'è', U'e'},
      {U'ê', U'e'},
      {U'ë', U'e'},
      {U'â', U'a'},
      {U'ä', U'a'},
      {U'à', U'a'},
      {U'å', U'a'},
      {U'á', U'a'},
      {U'ï', U'i'},
      {U'î', U'i'},
      {U'ì', U'i'},
      {U'í', U'i'},
      {U'ô', U'o'},
      {U'ö', U'o'},
      {U'ò', U'o'},
      {U'ó', U'o'},
      {U'ÿ', U'y'},
      {U'ñ', U'n'},
      // ASCII: only the capitals change
      {U'A', U'a'},
      {U'Z', U'z'},
      {U'a', U'a'},
      {U'@', U'@'},
      {U'[', U'['},
      {U'`', U'`'},
      {U'{', U'{'},
      {U'0', U'0'},
      {U' ', U' '},
      // letters without a one-byte base, and signs, stay
      {U'æ', U'æ'},
      {U'ß', U'ß'},
      {U'Σ', U'Σ'},
      {U'σ', U'σ'},
      {U'π', U'π'},
      {U'¢', U'¢'},
      {U'£', U'£'},
      {U'ƒ', U'ƒ'},
      {U'ª', U'ª'},
      {U'╔', U'╔'},
      {U'\u00A0', U'\u00A0'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FoldByte(Byte(c.from)), Byte(c.to)) << uint32_t(c.from);
  }
  EXPECT_EQ(FoldByte('\0'), '\0');
  EXPECT_EQ(FoldByte('\x7f'), '\x7f');
}

TEST(FoldTest, FoldingIsOnceForAllAndTheWordFoldMatchesTheTable) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += char(b);
  // Shifted by each offset, so that bytes fall in mixed words of eight and in the tail.
  for (size_t shift = 0; shift < 8; ++shift) {
    const std::string s = std::string(shift, 'Q') + all;
    const std::string f = Folded(s);
    ASSERT_EQ(f.size(), s.size());
    for (size_t i = 0; i < s.size(); ++i) {
      EXPECT_EQ(f[i], FoldByte(s[i])) << int(uint8_t(s[i]));
      EXPECT_EQ(FoldByte(f[i]), f[i]) << int(uint8_t(s[i]));
    }
  }
  EXPECT_EQ(Folded("Herr M\x9aLLER, Caf\x82"), "herr muller, cafe");
}

}  // namespace
}  // namespace ravelo
