#include "console/line_editor.h"

#include "console/keys.h"

namespace ravelo {

namespace {

LineOutcome TypedCharacter(LineState& line, uint8_t ch) {
  std::string& text = line.text;
  size_t& pos = line.cursor;
  switch (ch) {
    case ctrl::kCtrlC:
      return LineOutcome::kBreak;
    case ctrl::kReturn:
      return LineOutcome::kEnter;
    case ctrl::kBackspace:
      // At the start of the line it takes the character under the cursor.
      if (pos > 0) {
        text.erase(--pos, 1);
      } else if (!text.empty()) {
        text.erase(0, 1);
      }
      return LineOutcome::kRedraw;
    case ctrl::kEsc:
      text.clear();
      pos = 0;
      return LineOutcome::kRedraw;
    default:
      break;
  }
  if (ch < ' ' || ch == ctrl::kDelete) return LineOutcome::kNone;
  if (!line.insert && pos < text.size()) {
    text[pos++] = char(ch);
  } else if (text.size() < kMaxLineLength) {
    text.insert(pos++, 1, char(ch));
  } else {
    return LineOutcome::kFull;
  }
  return LineOutcome::kRedraw;
}

// One typed character that code page 437 writes as several ("…" as "..."): it goes in whole or,
// when the line has no room for all of it, not at all.
LineOutcome TypedCharacters(LineState& line, std::string_view chars) {
  LineState typed = line;
  LineOutcome outcome = LineOutcome::kNone;
  for (char c : chars) {
    const auto ch = uint8_t(c);
    if (ch < ' ' || ch == ctrl::kDelete) continue;
    outcome = TypedCharacter(typed, ch);
    if (outcome == LineOutcome::kFull) return outcome;
  }
  line = typed;
  return outcome;
}

}  // namespace

LineOutcome EditLineKey(LineState& line, std::string_view key) {
  if (key.empty()) return LineOutcome::kNone;
  if (key.size() == 1) return TypedCharacter(line, uint8_t(key[0]));
  if (key[0] != '\0') return TypedCharacters(line, key);
  std::string& text = line.text;
  size_t& pos = line.cursor;
  if (key == key::kDel) {
    if (pos < text.size()) text.erase(pos, 1);
  } else if (key == key::kLeft) {
    if (pos > 0) --pos;
  } else if (key == key::kRight) {
    // Past the end it types a blank.
    if (pos < text.size()) {
      ++pos;
    } else if (text.size() < kMaxLineLength) {
      text += ' ';
      ++pos;
    }
  } else if (key == key::kHome) {
    pos = 0;
  } else if (key == key::kEnd) {
    pos = text.size();
  } else if (key == key::kCtrlEnd) {
    text.erase(pos);
  } else if (key == key::kIns) {
    line.insert = !line.insert;
    return LineOutcome::kNone;
  } else {
    return LineOutcome::kNone;
  }
  return LineOutcome::kRedraw;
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
