#include "console/line_editor.h"

#include <algorithm>
#include <vector>

#include "charset/cp437.h"
#include "charset/graphemes.h"
#include "charset/romanize.h"
#include "charset/utf8.h"
#include "console/keys.h"

namespace ravelo {

namespace {

// The typed text and the cursor, from the characters.
void Spell(LineState& line) {
  line.text = RomanizeToCp437(line.chars, CharUse::kTyped);
  const size_t at = std::min(line.at, line.chars.size());
  line.cursor =
      at == line.chars.size()
          ? line.text.size()
          : std::min(line.text.size(),
                     RomanizeToCp437(std::u32string_view(line.chars).substr(0, at), CharUse::kTyped)
                         .size());
}

// Where the line's user-perceived characters start, as indexes into its code points, and its
// length last: a base and the marks typed after it go together.
std::vector<size_t> Boundaries(const std::u32string& chars) {
  std::string utf8;
  std::vector<size_t> at;  // the byte offset of each code point
  at.reserve(chars.size() + 1);
  for (char32_t c : chars) {
    at.push_back(utf8.size());
    cp437::AppendUtf8(utf8, c);
  }
  at.push_back(utf8.size());
  std::vector<size_t> ends;
  GraphemeEnds(utf8, ends);
  std::vector<size_t> bounds{0};
  size_t cp = 0;
  for (size_t end : ends) {
    while (cp < chars.size() && at[cp] < end) ++cp;
    if (cp > bounds.back()) bounds.push_back(cp);
  }
  if (bounds.back() != chars.size()) bounds.push_back(chars.size());
  return bounds;
}

// The character boundary before at (0 when none), and the one after it (the length when none).
size_t Before(const std::u32string& chars, size_t at) {
  size_t before = 0;
  for (size_t b : Boundaries(chars))
    if (b < at) before = b;
  return before;
}
size_t After(const std::u32string& chars, size_t at) {
  for (size_t b : Boundaries(chars))
    if (b > at) return b;
  return chars.size();
}

// The characters of a key that types some: a code page 437 byte, or UTF-8 (several at once when
// a terminal's keypad or a paste sends them). Control characters are no characters here.
std::u32string Characters(std::string_view key) {
  std::u32string chars;
  if (key.size() == 1) {
    const auto b = uint8_t(key[0]);
    if (b >= ' ' && b != ctrl::kDelete) chars += b < 0x80 ? char32_t(b) : cp437::ToUnicode(b);
    return chars;
  }
  for (size_t i = 0; i < key.size();) {
    const utf8::Decoded d = utf8::Decode(key.substr(i));
    i += d.length;
    if (d.status == utf8::Status::kChar && d.cp >= ' ' && d.cp != ctrl::kDelete) chars += d.cp;
  }
  return chars;
}

// Whether typing chars would take the line past its bound of characters.
bool PastCharBound(const LineState& line, std::u32string_view chars) {
  const size_t at = std::min(line.at, line.chars.size());
  const size_t overwritten = line.insert ? 0 : std::min(chars.size(), line.chars.size() - at);
  return chars.size() > overwritten &&
         line.chars.size() + chars.size() - overwritten > kMaxLineChars;
}

// Characters go in whole or, when the line has no room for all of them, not at all.
LineOutcome Type(LineState& line, std::u32string_view chars) {
  if (chars.empty()) return LineOutcome::kNone;
  if (PastCharBound(line, chars)) return LineOutcome::kFull;
  LineState typed = line;
  for (char32_t c : chars) {
    if (!typed.insert && typed.at < typed.chars.size())
      typed.chars[typed.at++] = c;
    else
      typed.chars.insert(typed.at++, 1, c);
  }
  Spell(typed);
  if (typed.text.size() > kMaxLineLength && typed.text.size() > line.text.size())
    return LineOutcome::kFull;
  line = std::move(typed);
  return LineOutcome::kRedraw;
}

LineOutcome EditKey(LineState& line, std::string_view key) {
  std::u32string& chars = line.chars;
  size_t& at = line.at;
  if (key.size() == 1) {
    switch (uint8_t(key[0])) {
      case ctrl::kCtrlC:
        return LineOutcome::kBreak;
      case ctrl::kReturn:
        return LineOutcome::kEnter;
      case ctrl::kBackspace:
        // One character as the user sees it, its marks with it; at the start of the line it
        // takes the character under the cursor.
        if (at > 0) {
          const size_t from = Before(chars, at);
          chars.erase(from, at - from);
          at = from;
        } else if (!chars.empty()) {
          chars.erase(0, After(chars, 0));
        }
        return LineOutcome::kRedraw;
      case ctrl::kEsc:
        chars.clear();
        at = 0;
        return LineOutcome::kRedraw;
      default:
        break;
    }
  }
  if (key[0] != '\0') return Type(line, Characters(key));
  if (key == key::kDel) {
    if (at < chars.size()) chars.erase(at, After(chars, at) - at);
  } else if (key == key::kLeft) {
    if (at > 0) at = Before(chars, at);
  } else if (key == key::kRight) {
    // Past the end it types a blank.
    if (at < chars.size()) {
      at = After(chars, at);
    } else if (line.text.size() < kMaxLineLength) {
      chars += U' ';
      ++at;
    }
  } else if (key == key::kHome) {
    at = 0;
  } else if (key == key::kEnd) {
    at = chars.size();
  } else if (key == key::kCtrlEnd) {
    chars.erase(at);
  } else if (key == key::kIns) {
    line.insert = !line.insert;
    return LineOutcome::kNone;
  } else {
    return LineOutcome::kNone;
  }
  return LineOutcome::kRedraw;
}

}  // namespace

LineOutcome EditLineKey(LineState& line, std::string_view key) {
  line.at = std::min(line.at, line.chars.size());
  // Refused before the line is spelled: a paste of marks past the bound then costs nothing a key.
  if (!key.empty() && key[0] != '\0' && PastCharBound(line, Characters(key)))
    return LineOutcome::kFull;
  Spell(line);
  // Most polls find no key, and then nothing has changed that would need spelling again.
  if (key.empty()) return LineOutcome::kNone;
  const LineOutcome outcome = EditKey(line, key);
  Spell(line);
  return outcome;
}

void SetLineText(LineState& line, std::string_view cp437) {
  line.chars.clear();
  for (char c : cp437) {
    const auto b = uint8_t(c);
    line.chars += b < 0x80 ? char32_t(b) : cp437::ToUnicode(b);
  }
  line.at = line.chars.size();
  Spell(line);
}

std::string LineAsWritten(const LineState& line) {
  std::string out;
  for (char32_t c : line.chars) cp437::AppendUtf8(out, c);
  return out;
}

void SetLineWritten(LineState& line, std::string_view utf8) {
  line.chars.clear();
  for (size_t i = 0; i < utf8.size();) {
    const utf8::Decoded d = utf8::Decode(utf8.substr(i));
    if (d.status == utf8::Status::kChar) line.chars += d.cp;
    i += std::max<size_t>(d.length, 1);
  }
  line.at = line.chars.size();
  Spell(line);
}

bool NeedsRedo(std::string_view answer) {
  bool quoted = false;
  for (char c : answer) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) return true;
  }
  return false;
}

}  // namespace ravelo
