// Editing one typed line: keys in, the line and its cursor out. The state is plain data, so that
// whoever shows the line can draw it again at any time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ravelo {

struct LineState {
  std::u32string chars;  // the characters as typed
  size_t at = 0;         // 0 .. chars.size(): where the next character goes
  bool insert = false;   // Ins toggles between inserting and overwriting (the default)
  // Set from the above after every key: the characters in code page 437, romanized as the import
  // does it (so a typed "Παπαδόπουλος" is "Papadopoulos"), which the line shows and gives; and
  // where the cursor stands in them.
  std::string text;
  size_t cursor = 0;
};

// What the one who shows the line does after a key.
enum class LineOutcome {
  kNone,    // nothing to show
  kRedraw,  // draw the line again
  kFull,    // a character did not fit: sound the bell
  kEnter,   // the line is complete
  kBreak,   // Ctrl-C
};

// The most bytes of code page 437 a line holds.
inline constexpr size_t kMaxLineLength = 255;
// The most characters typed into one: a character that adds no byte (a combining mark alone)
// still costs a spelling of the whole line at every key, so without this bound a paste of marks
// would cost time quadratic in its length. Room for a full line of decomposed letters.
inline constexpr size_t kMaxLineChars = 2 * kMaxLineLength;

// Applies one KeyCode ("" for a poll that found none) to the line. A typed character comes as
// its code page 437 byte or in UTF-8.
LineOutcome EditLineKey(LineState& line, std::string_view key);

// Replaces the whole line with a text of code page 437 bytes (one recalled from the history), the
// cursor at its end.
void SetLineText(LineState& line, std::string_view cp437);

// The characters of the line as typed, in UTF-8.
std::string LineAsWritten(const LineState& line);
// Replaces the whole line with a text in UTF-8 (one recalled from the history, which keeps what
// was typed as written), the cursor at its end.
void SetLineWritten(LineState& line, std::string_view utf8);

// An answer to a one-value question must be typed again when it holds a comma outside quotes.
bool NeedsRedo(std::string_view answer);

}  // namespace ravelo
