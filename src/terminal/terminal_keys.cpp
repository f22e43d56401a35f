#include "terminal/terminal_keys.h"

#include <cwchar>

#include "charset/cp437.h"
#include "charset/utf8.h"
#include "console/keys.h"
#include "terminal/curses_calls.h"

namespace ravelo {

namespace {

constexpr char kEscByte = char(ctrl::kEsc);
// No key a terminal sends is longer; a longer run is garbage and is dropped.
constexpr size_t kLongestSequence = 64;

std::string FunctionKey(int n) {
  return n >= 1 && n <= 10 ? key::Ext(char(';' + (n - 1))) : std::string();
}

// A typed character, as a code point.
std::string TypedCharacter(char32_t c) {
  switch (c) {
    case ctrl::kNul:
      return {};  // a lone NUL would read as half of an extended key
    case ctrl::kLineFeed:
    case ctrl::kReturn:
      return key::kEnter;
    case ctrl::kBackspace:
    case ctrl::kDelete:
      return key::kBackspace;
    default:
      break;
  }
  if (c < 128) return std::string(1, char(c));
  // In UTF-8, which no key code can be mistaken for: the line editor romanizes it as the import
  // does ("Ł" finds "L"), and never into a control byte (a typed arrow glyph is no Esc).
  std::string utf8;
  cp437::AppendUtf8(utf8, c);
  return utf8;
}

bool IsParameterByte(unsigned char c) {
  return c >= 0x30 && c <= 0x3f;
}
bool IsIntermediateByte(unsigned char c) {
  return c >= 0x20 && c <= 0x2f;
}
bool IsFinalByte(unsigned char c) {
  return c >= 0x40 && c <= 0x7e;
}

// The numbers of a parameter string such as "1;5" ("" gives none); sub-parameters after ':' are
// left out.
std::vector<int> Numbers(std::string_view params) {
  std::vector<int> out;
  if (params.empty()) return out;
  int n = 0;
  bool inSub = false;
  for (char c : params) {
    if (c == ';') {
      out.push_back(n);
      n = 0;
      inSub = false;
    } else if (c == ':') {
      inSub = true;
    } else if (!inSub && c >= '0' && c <= '9' && n < 100000) {
      n = n * 10 + (c - '0');
    }
  }
  out.push_back(n);
  return out;
}

// The xterm modifier parameter (1 + Shift 1, Alt 2, Ctrl 4, Meta 8) holds Ctrl.
bool HasCtrl(int modifier) {
  return modifier >= 2 && ((modifier - 1) & 4) != 0;
}

// CSI n ~ (and rxvt's CSI n $, n ^, n @, its Shift, Ctrl and Ctrl+Shift forms).
std::string TildeKey(int n, bool ctrl) {
  switch (n) {
    case 1:  // "Find" on VT220 keyboards, Home on PuTTY and the Linux console
    case 7:  // rxvt
      return key::kHome;
    case 2:
      return key::kIns;
    case 3:
      return key::kDel;
    case 4:  // "Select" on VT220 keyboards, End elsewhere
    case 8:
      return ctrl ? key::kCtrlEnd : key::kEnd;
    case 5:
      return key::kPageUp;
    case 6:
      return key::kPageDown;
    default:
      break;
  }
  if (n >= 11 && n <= 15) return FunctionKey(n - 10);
  if (n >= 17 && n <= 21) return FunctionKey(n - 11);
  return {};
}

// The final letter of CSI or SS3 for the cursor keys, Home, End and F1 to F4.
std::string LetterKey(char final, bool ctrl) {
  switch (final) {
    case 'A':
      return key::kUp;
    case 'B':
      return key::kDown;
    case 'C':
      return key::kRight;
    case 'D':
      return key::kLeft;
    case 'H':
      return key::kHome;
    case 'F':
      return ctrl ? key::kCtrlEnd : key::kEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return FunctionKey(final - 'P' + 1);
    default:
      return {};
  }
}

// SS3 keys of the numeric keypad in application mode, as the characters they carry.
std::string KeypadKey(char final) {
  if (final >= 'p' && final <= 'y') return std::string(1, char('0' + (final - 'p')));
  switch (final) {
    case 'M':
      return key::kEnter;
    case 'j':
      return "*";
    case 'k':
      return "+";
    case 'l':
      return ",";
    case 'm':
      return "-";
    case 'n':
      return ".";
    case 'o':
      return "/";
    case 'X':
      return "=";
    default:
      return {};
  }
}

// rxvt's Shift (CSI a..d) and Ctrl (SS3 a..d) arrows.
std::string RxvtArrow(char final) {
  return final >= 'a' && final <= 'd' ? LetterKey(char(final - 'a' + 'A'), false) : std::string();
}

std::string SequenceKey(bool ss3, std::string_view params, std::string_view intermediates,
                        char final) {
  if (!intermediates.empty()) return {};
  // Private parameters ('<' '=' '>' '?') come in reports and mouse events, never from keys.
  if (!params.empty() && params[0] >= '<') return {};
  const std::vector<int> n = Numbers(params);
  const int first = n.empty() ? 1 : n[0];
  const int modifier = n.size() >= 2 ? n[1] : 1;
  if (ss3) {
    if (std::string k = LetterKey(final, HasCtrl(n.empty() ? 1 : n.back())); !k.empty()) return k;
    if (std::string k = RxvtArrow(final); !k.empty()) return k;
    return params.empty() ? KeypadKey(final) : std::string();
  }
  switch (final) {
    case '~':
      return TildeKey(first, HasCtrl(modifier));
    case '$':
      return TildeKey(first, false);
    case '^':
    case '@':
      return TildeKey(first, true);
    default:
      break;
  }
  if (first != 1 && !n.empty() && n[0] != 0) return {};
  if (std::string k = LetterKey(final, HasCtrl(modifier)); !k.empty()) return k;
  return params.empty() ? RxvtArrow(final) : std::string();
}

}  // namespace

void KeyParser::AddSpelling(KeySpelling spelling) {
  if (spelling.bytes.size() < 2 || spelling.bytes[0] != kEscByte) return;
  spellings_.push_back(std::move(spelling));
}

void KeyParser::Feed(std::string_view bytes) {
  if (pos_ > 0 && pos_ == buf_.size()) {
    buf_.clear();
    pos_ = 0;
  }
  buf_.append(bytes);
}

void KeyParser::DropKeys() {
  while (Next(false)) {
  }
}

std::optional<std::string> KeyParser::Next(bool escDelayOver) {
  while (skippingTail_ && pos_ < buf_.size()) {
    const unsigned char c = uint8_t(buf_[pos_]);
    if (IsParameterByte(c) || IsIntermediateByte(c)) {
      ++pos_;
    } else {
      if (IsFinalByte(c)) ++pos_;
      skippingTail_ = false;
    }
  }
  if (pos_ >= buf_.size()) return std::nullopt;
  const std::string_view rest = std::string_view(buf_).substr(pos_);
  lastMouse_.reset();
  Parsed p;
  if (!TakeMouseReport(rest, escDelayOver, p)) p = ParseAt(rest, escDelayOver);
  if (p.length == 0) {
    if (rest.size() < kLongestSequence) return std::nullopt;
    // Far too long for a key: drop what came and whatever of it is still to come.
    p.length = rest.size();
    p.key.clear();
    skippingTail_ = true;
  }
  pos_ += p.length;
  if (pos_ == buf_.size()) {
    buf_.clear();
    pos_ = 0;
  }
  return std::move(p.key);
}

bool KeyParser::TakeMouseReport(std::string_view b, bool force, Parsed& p) {
  // The older form is a report only when reports were asked for: no key sends ESC [ M anyway.
  if (!IsMouseReportStart(b) || (b[2] == 'M' && !mouse_)) return false;
  // Taken whole, never as a key and its tail as typed characters.
  const MouseParse m = ParseMouseReport(b, force);
  p.length = m.length;
  if (m.tailToCome) skippingTail_ = true;
  if (mouse_) lastMouse_ = m.event;
  return true;
}

KeyParser::Parsed KeyParser::ParseAt(std::string_view b, bool force) const {
  if (b[0] != kEscByte) return ParseCharacter(b, force);

  // The terminal's own spellings first; the longest that matches wins.
  Parsed best;
  bool couldGrow = false;
  for (const KeySpelling& s : spellings_) {
    if (b.substr(0, s.bytes.size()) == s.bytes) {
      if (s.bytes.size() > best.length) best = {s.bytes.size(), s.key};
    } else if (s.bytes.size() > b.size() && s.bytes.compare(0, b.size(), b) == 0) {
      couldGrow = true;
    }
  }
  if (couldGrow && !force) return {};
  if (best.length > 0) return best;

  if (b.size() == 1) return force ? Parsed{1, key::kEsc} : Parsed{};
  const unsigned char second = uint8_t(b[1]);
  if (second == '[') return ParseSequence(b, 2, false, force);
  if (second == 'O') return ParseSequence(b, 2, true, force);
  if (second == uint8_t(kEscByte)) {
    // ESC before a sequence is Alt with that key (rxvt, PuTTY): the plain key. ESC ESC alone is
    // Alt+Esc, dropped.
    if (b.size() == 2) return force ? Parsed{2, {}} : Parsed{};
    const unsigned char third = uint8_t(b[2]);
    if (third == '[' || third == 'O') {
      Parsed inner = ParseSequence(b.substr(1), 2, third == 'O', force);
      if (inner.length == 0) return {};
      return {inner.length + 1, inner.key};
    }
    return {2, {}};
  }
  // Alt with a character: dropped with the whole character.
  Parsed ch = ParseCharacter(b.substr(1), force);
  if (ch.length == 0) return {};
  return {ch.length + 1, {}};
}

KeyParser::Parsed KeyParser::ParseCharacter(std::string_view b, bool force) const {
  const unsigned char lead = uint8_t(b[0]);
  if (lead < 0x80) return {1, TypedCharacter(lead)};
  // A terminal sends UTF-8 whatever the locale says: bytes that form it are read as it in any
  // locale, and only others as one byte a character of the locale's own set.
  const utf8::Decoded d = utf8::Decode(b);
  if (d.status == utf8::Status::kChar) return {d.length, TypedCharacter(d.cp)};
  if (d.status == utf8::Status::kIncomplete && !force) return {};
  if (!utf8_) {
    const wint_t wc = std::btowc(lead);
    return {1, wc == WEOF ? std::string() : TypedCharacter(char32_t(wc))};
  }
  return {d.length, {}};  // broken: drop what was read, keep the byte that broke it
}

KeyParser::Parsed KeyParser::ParseSequence(std::string_view b, size_t start, bool ss3,
                                           bool force) const {
  size_t i = start;
  // The Linux console's F1 to F5: CSI [ A to CSI [ E.
  if (!ss3 && i < b.size() && b[i] == '[') {
    if (i + 1 >= b.size()) return force ? Parsed{i + 1, {}} : Parsed{};
    const char f = b[i + 1];
    if (!IsFinalByte(uint8_t(f))) return {i + 1, {}};
    return {i + 2, f >= 'A' && f <= 'E' ? FunctionKey(f - 'A' + 1) : std::string()};
  }
  const size_t paramsStart = i;
  while (i < b.size() && IsParameterByte(uint8_t(b[i]))) ++i;
  const size_t paramsEnd = i;
  // rxvt ends its Shift forms with '$', which is otherwise an intermediate byte.
  if (!ss3 && i < b.size() && b[i] == '$' && paramsEnd > paramsStart)
    return {i + 1, SequenceKey(false, b.substr(paramsStart, paramsEnd - paramsStart), {}, '$')};
  while (i < b.size() && IsIntermediateByte(uint8_t(b[i]))) ++i;
  if (i >= b.size()) {
    // ESC [ or ESC O alone is Alt with that character; a cut sequence is dropped.
    return force ? Parsed{i, {}} : Parsed{};
  }
  const unsigned char final = uint8_t(b[i]);
  if (!IsFinalByte(final)) {
    // Not a sequence after all (SS3 before a control or an Alt+O before a new sequence): drop
    // what was read and read this byte afresh.
    return {i, {}};
  }
  return {i + 1, SequenceKey(ss3, b.substr(paramsStart, paramsEnd - paramsStart),
                             b.substr(paramsEnd, i - paramsEnd), char(final))};
}

std::vector<KeySpelling> TerminfoKeySpellings() {
  // Not the keypad's corners (ka1, kc1 ...): descriptions disagree on them, and in application
  // mode those keys send the digits that they carry.
  static const struct {
    const char* cap;
    const std::string* key;
  } kCaps[] = {
      {"kcuu1", &key::kUp},     {"kcud1", &key::kDown},    {"kcub1", &key::kLeft},
      {"kcuf1", &key::kRight},  {"khome", &key::kHome},    {"kfnd", &key::kHome},
      {"kend", &key::kEnd},     {"kslt", &key::kEnd},      {"kpp", &key::kPageUp},
      {"knp", &key::kPageDown}, {"kich1", &key::kIns},     {"kdch1", &key::kDel},
      {"kent", &key::kEnter},   {"kEND5", &key::kCtrlEnd},
  };
  std::vector<KeySpelling> out;
  auto add = [&](const char* cap, const std::string& k) {
    const char* s = Curses().tigetstr(cap);
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return;
    out.push_back({s, k});
  };
  for (const auto& c : kCaps) add(c.cap, *c.key);
  for (int n = 1; n <= 10; ++n) add(("kf" + std::to_string(n)).c_str(), FunctionKey(n));
  return out;
}

}  // namespace ravelo
