// How a line as written (UTF-8) falls into screen cells: one user-perceived character a cell, a
// character the terminal shows two cells wide in two, by the C library's wcwidth in the UTF-8
// locale, as the terminal and ncurses count them; so a character whose later parts take room of
// their own (a spacing vowel sign, a skin tone) is one cell for each such part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ravelo {

struct WrittenCell {
  enum class Kind : uint8_t {
    kByte,       // the code page 437 byte `byte`: ASCII, a control the screen acts on as ever, or a
                 // letter code page 437 has
    kText,       // `bytes` as they are
    kLoneMarks,  // combining marks with no base: shown on a no-break space
    kMark,       // nothing the terminal could show (a C1 control, an unassigned code): a mark
    kLeftOut,    // zero-width and direction controls, never handed to the terminal
  };
  Kind kind = Kind::kByte;
  uint8_t byte = ' ';
  uint8_t width = 1;  // the columns it takes: 0 when left out
  size_t begin = 0;   // its place in the line
  size_t end = 0;
  std::string_view bytes;  // kText and kLoneMarks: what is shown, cut to a few marks
};

// The mark shown for a character that cannot be shown: U+FFFD.
inline constexpr std::string_view kUnshowableMark = "\xEF\xBF\xBD";
// What lone marks are shown on: U+00A0.
inline constexpr std::string_view kMarkBase = "\xC2\xA0";

// The cells of valid UTF-8 text, one for each character (or part of one, as above) in order,
// left out ones too.
void SplitWritten(std::string_view utf8, std::vector<WrittenCell>& cells);

// UTF-8 text as it may be handed to a reader's terminal: without what the screen leaves out
// (zero-width and direction controls, which the terminal would act on or show as nothing), a C1
// control or a byte that is not UTF-8 as kUnshowableMark; all else, line ends too, as it is.
std::string ForTerminal(std::string_view utf8);

}  // namespace ravelo
