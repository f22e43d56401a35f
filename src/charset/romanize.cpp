#include "charset/romanize.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "charset/cp437.h"
#include "charset/romanize_han.h"
#include "charset/transliterators.h"
#include "charset/transliterators_by_letter.h"
#include "charset/utf8.h"
#include "charset/word_memo.h"

namespace ravelo {

namespace {

bool shortcuts = true;
unsigned generation = 0;

// Stands in the characters of a line for a byte that is not part of valid UTF-8.
constexpr char32_t kBrokenByte = 0xFFFFFFFF;

// A word longer than this is romanized in pieces, so that a line of 100,000 Han characters costs
// no more than the 80 characters it is cut to.
constexpr size_t kPiece = 64;

// Directories name the same few thousand words again and again; at most this many forms are
// kept, so that the memory stays bounded whatever the text holds.
constexpr size_t kMaxCached = 16384;

bool Allowed(uint8_t b, CharUse use) {
  if (use == CharUse::kTyped) return b >= 32 && b != 127;
  return !cp437::ActsWhenPrinted(b);
}

// The byte that stands for c, if code page 437 has one that use allows.
std::optional<uint8_t> ByteFor(char32_t c, CharUse use) {
  if (c < 0x80) {
    if (use == CharUse::kTyped && !Allowed(uint8_t(c), use)) return std::nullopt;
    return uint8_t(c);
  }
  // The bytes of the characters met last: the table's own look-up is a hash of every glyph.
  struct Known {
    char32_t c = 0;  // 0 is never asked here: it is below 0x80
    int16_t byte = -1;
  };
  thread_local std::array<Known, 1024> known;
  Known& k = known[(c ^ (c >> 10)) & 1023];
  if (k.c != c) {
    const std::optional<uint8_t> b = cp437::FromUnicode(c);
    k = {c, b ? int16_t(*b) : int16_t(-1)};
  }
  if (k.byte >= 0 && Allowed(uint8_t(k.byte), use)) return uint8_t(k.byte);
  return std::nullopt;
}

// A combining mark or an invisible format character (a joiner, a byte-order mark): nothing of
// its own to show.
bool ShowsNothing(char32_t c) {
  return c <= 0x10FFFF && (U_GET_GC_MASK(UChar32(c)) & (U_GC_M_MASK | U_GC_CF_MASK)) != 0;
}

bool IsNonLatin(char32_t c) {
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(UChar32(c), &status);
  return U_SUCCESS(status) && script != USCRIPT_LATIN && script != USCRIPT_COMMON &&
         script != USCRIPT_INHERITED;
}

// Whether NFC keeps c whatever comes before it (its quick check is yes). ICU looks the normalizer
// up at each ask; the answers of the characters met last are kept.
bool NfcKeeps(char32_t c) {
  if (c > 0x10FFFF) return false;
  struct Known {
    char32_t c = 0xFFFFFFFF;
    bool yes = false;
  };
  thread_local std::array<Known, 1024> known;
  Known& k = known[(c ^ (c >> 10)) & 1023];
  if (k.c != c) k = {c, u_getIntPropertyValue(UChar32(c), UCHAR_NFC_QUICK_CHECK) == UNORM_YES};
  return k.yes;
}

// Whether the text is in NFC with nothing to reorder: every character one that NFC keeps
// whatever follows, and none a combining one (the only kind the order of marks could move).
bool PlainlyComposed(std::u32string_view s) {
  for (char32_t c : s)
    if (!NfcKeeps(c) || u_getCombiningClass(UChar32(c)) != 0) return false;
  return true;
}

icu::UnicodeString ToIcu(std::u32string_view s) {
  return icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(s.data()),
                                       int32_t(s.size()));
}

std::u32string FromIcu(const icu::UnicodeString& s) {
  std::u32string out;
  out.reserve(size_t(s.length()));
  for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1)) out += char32_t(s.char32At(i));
  return out;
}

// ICU's transliterator, made only when the first character code page 437 lacks is met: a
// directory in code page 437 or plain ASCII never pays for it.
class Romanizer {
 public:
  bool Opened() const { return opened_; }

  void UseRules(std::string_view id) {
    id_ = std::string(id);
    usual_ = id_ == kRomanizationRules;
    transliterator_.reset();
    opened_ = made_ = false;
    forms_.Clear();
  }

  // What a word becomes before it is given its code page 437 bytes: its characters that code
  // page 437 has, and the romanization of the others.
  const std::u32string& WordForm(std::u32string_view word) {
    // Ideographs are read one by one from a table: cheaper than the cache, which would only
    // fill with words met once.
    if (usual_ && shortcuts) {
      han_.clear();
      if (RomanizeHanWord(word, HanWay::kAscii, han_)) return han_;
    }
    if (generation_ != generation) {
      forms_.Clear();
      generation_ = generation;
    }
    if (const std::u32string* form = forms_.Find(0, word)) return *form;
    return forms_.Put(0, word, MakeForm(word));
  }

 private:
  std::u32string MakeForm(std::u32string_view word) {
    // A letter and its combining accent ("u" and U+0308) that code page 437 has as one ("ü").
    std::u32string chars(word);
    UErrorCode status = U_ZERO_ERROR;
    if (!shortcuts || !PlainlyComposed(word))
      if (const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status); U_SUCCESS(status))
        if (icu::UnicodeString n = nfc->normalize(ToIcu(word), status); U_SUCCESS(status))
          chars = FromIcu(n);
    bool missing = false, nonLatin = false;
    for (char32_t c : chars) {
      if (ByteFor(c, CharUse::kText)) continue;
      missing = true;
      if (IsNonLatin(c)) nonLatin = true;
    }
    if (!missing) return chars;
    // 々 repeats the character before it (佐々木 is 佐佐木), which the transliterator leaves.
    for (size_t i = 1; i < chars.size(); ++i)
      if (chars[i] == 0x3005) chars[i] = chars[i - 1];
    // The two steps one after the other, as ICU's compound does them, so that the first is
    // shared with the search keys.
    if (nonLatin && usual_ && shortcuts) return LatinToAscii(AnyLatinOfWord(chars));
    if (nonLatin) return Transliterate(chars);
    std::u32string form;
    for (char32_t c : chars) {
      if (ByteFor(c, CharUse::kText))
        form += c;
      else
        form += Transliterate(std::u32string_view(&c, 1));
    }
    return form;
  }

  std::u32string Transliterate(std::u32string_view s) {
    opened_ = true;
    if (!made_) {
      made_ = true;
      UErrorCode status = U_ZERO_ERROR;
      transliterator_ = MakeTransliterator(icu::UnicodeString::fromUTF8(id_), nullptr, status);
    }
    if (!transliterator_) return std::u32string(s);  // no romanization: each becomes "?"
    icu::UnicodeString u = ToIcu(s);
    transliterator_->transliterate(u);
    return FromIcu(u);
  }

  std::u32string LatinToAscii(std::u32string_view s) {
    // Latin-ASCII's rules each take one character, but for the marks it drops after a letter:
    // without marks, nor a character that composes with the one before it, each character is
    // its own.
    bool alone = true;
    for (char32_t c : s)
      alone =
          alone && c <= 0x10FFFF && (U_GET_GC_MASK(UChar32(c)) & U_GC_M_MASK) == 0 && NfcKeeps(c);
    if (alone) {
      std::u32string out;
      for (char32_t c : s) {
        if (c < 0x80) {
          out += c;
          continue;
        }
        auto it = ascii_.find(c);
        if (it == ascii_.end()) {
          if (ascii_.size() >= kMaxCached) ascii_.clear();
          it = ascii_.emplace(c, WholeLatinToAscii(std::u32string_view(&c, 1))).first;
        }
        out += it->second;
      }
      return out;
    }
    return WholeLatinToAscii(s);
  }

  std::u32string WholeLatinToAscii(std::u32string_view s) {
    if (!latin_ascii_made_) {
      latin_ascii_made_ = true;
      UErrorCode status = U_ZERO_ERROR;
      latin_ascii_ = MakeTransliterator("Latin-ASCII", nullptr, status);
    }
    opened_ = true;
    if (!latin_ascii_) return std::u32string(s);
    icu::UnicodeString u = ToIcu(s);
    latin_ascii_->transliterate(u);
    return FromIcu(u);
  }

  std::unordered_map<char32_t, std::u32string> ascii_;
  std::unique_ptr<icu::Transliterator> latin_ascii_;
  bool latin_ascii_made_ = false;
  std::string id_ = kRomanizationRules;
  bool usual_ = true;  // id_ is kRomanizationRules
  std::unique_ptr<icu::Transliterator> transliterator_;
  bool opened_ = false, made_ = false;
  WordMemo<std::u32string> forms_{kMaxCached};
  unsigned generation_ = 0;
  std::u32string han_;
};

Romanizer& TheRomanizer() {
  // One a thread: an import romanizes on every core, and a transliterator serves one at a time.
  thread_local Romanizer romanizer;
  return romanizer;
}

// The modifier letters that romanizations give for a glottal stop or an ʿayn (Arabic ع, ء,
// Georgian ejectives): an apostrophe, which a user can type, not a "?", which matches nothing.
bool IsApostropheLetter(char32_t c) {
  return c == 0x02BC || c == 0x02BE || c == 0x02BF || c == 0x02B9 || c == 0x02BB || c == 0x2018 ||
         c == 0x2019;
}

// Appends the code page 437 form of chars that the romanization gave.
void Emit(std::u32string_view chars, CharUse use, std::string& out) {
  for (char32_t c : chars) {
    if (IsApostropheLetter(c)) {
      out += '\'';
    } else if (const std::optional<uint8_t> b = ByteFor(c, use)) {
      out += char(*b);
    } else if (c == kBrokenByte || !ShowsNothing(c)) {
      out += use == CharUse::kTyped ? kUnmatchable : '?';
    }
  }
}

// Any-Latin of the words met last: a line's words are asked for again by its search keys.
class AnyLatinMemo {
 public:
  const std::u32string& Of(std::u32string_view word) {
    if (const std::u32string* latin = memo_.Find(0, word)) return *latin;
    if (shortcuts && ByCharacter(word)) {
      byCharacter_.clear();
      bool whole = true;
      for (char32_t c : word) {
        const std::u32string* r = CharacterForm(c);
        if (!r) {
          whole = false;
          break;
        }
        byCharacter_ += *r;
      }
      if (whole) return memo_.Put(0, word, byCharacter_);
    }
    if (shortcuts) {
      byCharacter_.clear();
      static const std::span<const size_t> ways = LetterWaysOf("Any-Latin");
      for (size_t way : ways)
        if (TransliterateByLetters(way, word, byCharacter_))
          return memo_.Put(0, word, byCharacter_);
    }
    return memo_.Put(0, word, Whole(word));
  }

 private:
  // Cyrillic-Latin, Georgian-Latin and Hebrew-Latin take one character a rule, without context
  // (й, two characters once decomposed, is one here): a word of one of those scripts alone,
  // without marks or characters that compose with the one before, is the sum of its
  // characters' forms.
  static bool ByCharacter(std::u32string_view word) {
    UScriptCode first = USCRIPT_INVALID_CODE;
    for (char32_t c : word) {
      if (c > 0x10FFFF || (U_GET_GC_MASK(UChar32(c)) & U_GC_M_MASK) != 0 || !NfcKeeps(c))
        return false;
      UErrorCode status = U_ZERO_ERROR;
      const UScriptCode s = uscript_getScript(UChar32(c), &status);
      if (s != USCRIPT_CYRILLIC && s != USCRIPT_GEORGIAN && s != USCRIPT_HEBREW) return false;
      if (first == USCRIPT_INVALID_CODE) first = s;
      if (s != first) return false;
    }
    return first != USCRIPT_INVALID_CODE;
  }

  // A character's form, or null where it could join the form before it (a mark at its start).
  const std::u32string* CharacterForm(char32_t c) {
    auto it = characters_.find(c);
    if (it == characters_.end()) {
      if (characters_.size() >= 4096) characters_.clear();
      std::u32string form = Whole(std::u32string_view(&c, 1));
      const bool joins =
          !form.empty() && (form[0] > 0x10FFFF || (U_GET_GC_MASK(UChar32(form[0])) & U_GC_M_MASK) ||
                            !NfcKeeps(form[0]));
      it = characters_.emplace(c, std::make_pair(!joins, std::move(form))).first;
    }
    return it->second.first ? &it->second.second : nullptr;
  }

  std::u32string Whole(std::u32string_view word) {
    if (!made_) {
      made_ = true;
      UErrorCode status = U_ZERO_ERROR;
      transliterator_ = MakeTransliterator("Any-Latin", nullptr, status);
    }
    icu::UnicodeString u = ToIcu(word);
    if (transliterator_) transliterator_->transliterate(u);
    return FromIcu(u);
  }

  std::unordered_map<char32_t, std::pair<bool, std::u32string>> characters_;
  std::u32string byCharacter_;
  WordMemo<std::u32string> memo_{256};
  std::unique_ptr<icu::Transliterator> transliterator_;
  bool made_ = false;
};

}  // namespace

const std::u32string& AnyLatinOfWord(std::u32string_view word) {
  thread_local AnyLatinMemo memo;
  return memo.Of(word);
}

bool IsWordChar(char32_t c) {
  if (c < 0x80) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
  if (c > 0x10FFFF) return false;
  return (U_GET_GC_MASK(UChar32(c)) & (U_GC_L_MASK | U_GC_M_MASK)) != 0;
}

std::string RomanizeToCp437(std::u32string_view chars, CharUse use, size_t limit) {
  std::string out;
  size_t i = 0;
  while (i < chars.size() && out.size() < limit) {
    const char32_t c = chars[i];
    if (!IsWordChar(c)) {
      if (const std::optional<uint8_t> b = ByteFor(c, use)) {
        out += char(*b);
      } else if (c == kBrokenByte) {
        out += '?';
      } else {
        Emit(TheRomanizer().WordForm(chars.substr(i, 1)), use, out);
      }
      ++i;
      continue;
    }
    size_t end = i;
    bool missing = false;
    while (end < chars.size() && end - i < kPiece && IsWordChar(chars[end])) {
      if (!ByteFor(chars[end], use)) missing = true;
      ++end;
    }
    const std::u32string_view word = chars.substr(i, end - i);
    if (missing) {
      Emit(TheRomanizer().WordForm(word), use, out);
    } else {
      for (char32_t w : word) out += char(*ByteFor(w, use));
    }
    i = end;
  }
  if (out.size() > limit) out.resize(limit);
  return out;
}

std::string Utf8ToCp437(std::string_view utf8, CharUse use, size_t limit) {
  // Most lines hold only characters that code page 437 has: their bytes, without looking for
  // words, nor gathering the characters that only a word's romanization needs.
  std::string out;
  size_t i = 0;
  while (i < utf8.size() && out.size() < limit) {
    const utf8::Decoded d = utf8::Decode(utf8.substr(i));
    const std::optional<uint8_t> b =
        ByteFor(d.status == utf8::Status::kChar ? d.cp : kBrokenByte, use);
    if (!b) break;
    out += char(*b);
    i += d.length;
  }
  if (i == utf8.size() || out.size() >= limit) return out;
  std::u32string chars;
  for (i = 0; i < utf8.size();) {
    const utf8::Decoded d = utf8::Decode(utf8.substr(i));
    i += d.length;
    chars += d.status == utf8::Status::kChar ? d.cp : kBrokenByte;
  }
  return RomanizeToCp437(chars, use, limit);
}

void UseRomanizationRules(std::string_view icuId) {
  ++generation;
  TheRomanizer().UseRules(icuId);
}

void UseRomanizationShortcuts(bool on) {
  shortcuts = on;
  ++generation;
  UseHanCharacterTable(on);
}

bool RomanizationShortcuts() {
  return shortcuts;
}

unsigned RomanizationGeneration() {
  return generation;
}

bool RomanizationOpened() {
  return TheRomanizer().Opened();
}

}  // namespace ravelo
