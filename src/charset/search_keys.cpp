#include "charset/search_keys.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>

#include "charset/cp437.h"
#include "charset/kanji_reading.h"
#include "charset/key_writer.h"
#include "charset/name_spellings.h"
#include "charset/romanize.h"
#include "charset/romanize_han.h"
#include "charset/search_fold.h"
#include "charset/transliterators.h"
#include "charset/transliterators_by_letter.h"
#include "charset/utf8.h"
#include "charset/word_memo.h"

namespace ravelo {

namespace {

// The most words whose forms are kept: memory stays bounded whatever the text holds.
constexpr size_t kMaxCached = 32768;
// A word longer than this is romanized in pieces: a line of 100,000 Han characters costs no
// more than a few words.
constexpr size_t kPiece = 64;

enum class Script {
  kLatin,
  kCyrillic,
  kGreek,
  kGeorgian,
  kArmenian,
  kHebrew,
  kArabic,
  kHangul,
  kHan,
  kKana,
  kIndic,
  kOther
};

Script ScriptOf(char32_t c) {
  UErrorCode status = U_ZERO_ERROR;
  switch (uscript_getScript(UChar32(c), &status)) {
    case USCRIPT_LATIN:
      return Script::kLatin;
    case USCRIPT_CYRILLIC:
      return Script::kCyrillic;
    case USCRIPT_GREEK:
      return Script::kGreek;
    case USCRIPT_GEORGIAN:
      return Script::kGeorgian;
    case USCRIPT_ARMENIAN:
      return Script::kArmenian;
    case USCRIPT_HEBREW:
      return Script::kHebrew;
    case USCRIPT_ARABIC:
      return Script::kArabic;
    case USCRIPT_HANGUL:
      return Script::kHangul;
    case USCRIPT_HAN:
      return Script::kHan;
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
      return Script::kKana;
    case USCRIPT_DEVANAGARI:
    case USCRIPT_BENGALI:
    case USCRIPT_GURMUKHI:
    case USCRIPT_GUJARATI:
    case USCRIPT_ORIYA:
    case USCRIPT_TAMIL:
    case USCRIPT_TELUGU:
    case USCRIPT_KANNADA:
    case USCRIPT_MALAYALAM:
      return Script::kIndic;
    case USCRIPT_COMMON:
    case USCRIPT_INHERITED:
      return Script::kLatin;  // no script of its own: goes with any
    default:
      return Script::kOther;
  }
}

// The letters that romanizations give for a glottal stop or an ʿayn, and the apostrophes.
bool IsApostrophe(char32_t c) {
  switch (c) {
    case U'\'':
    case 0x02B9:
    case 0x02BA:
    case 0x02BB:
    case 0x02BC:
    case 0x02BE:
    case 0x02BF:
    case 0x2018:
    case 0x2019:
    case 0x02C8:
      return true;
    default:
      return false;
  }
}

// One run of the line: a word of one script, or what lies between words.
struct Segment {
  uint32_t begin, end;  // bytes of the line
  bool word;
  Script script;
  std::u32string chars;
};

// The line's segments, in out; out's segments are used again from one line to the next, so that
// a line's words cost no allocation of their own.
void Segments(std::string_view line, std::vector<Segment>& out, size_t& count) {
  count = 0;
  for (size_t i = 0; i < line.size();) {
    const utf8::Decoded d = utf8::Decode(line.substr(i));
    const char32_t c = d.status == utf8::Status::kChar ? d.cp : char32_t(0xFFFD);
    const bool word = IsWordChar(c);
    const Script s = word ? ScriptOf(c) : Script::kLatin;
    Segment* last = count == 0 ? nullptr : &out[count - 1];
    const bool joins = last && last->word == word &&
                       (!word || IsMark(c) || last->script == s ||
                        (c == 0x3005 && last->script == Script::kHan)) &&
                       last->chars.size() < kPiece;
    if (joins) {
      last->end = uint32_t(i + d.length);
      last->chars += c;
    } else {
      if (count == out.size()) out.emplace_back();
      Segment& next = out[count++];
      next.begin = uint32_t(i);
      next.end = uint32_t(i + d.length);
      next.word = word;
      next.script = s;
      next.chars.assign(1, c);
    }
    i += d.length;
  }
}

// The ways a line is spelled in Latin letters, each a key of its own.
enum class Way {
  kAnyLatin,
  kNational,
  kNationalAlt,
  kNationalAlt2,
  kJapanese,
  kSerbianBelarusian,
  kSpelledOut,
  kKoreanSurname,
  kKoreanSurnameJoined,
  kCommonName
};

// The romanizations of the keys, each an ICU transliterator id.
enum class Roman : uint8_t {
  kAnyLatin,
  kLowerAnyLatin,
  kRussian,
  kUkrainian,
  kBulgarian,
  kSerbianBelarusian,
  kGreekBgn,
  kGreekUngegn,
  kGeorgian,
  kArmenian,
  kHebrew,
  kArabic,
  kPersian,
  kKorean,
  kHanNames,
  kIndic,
  kKatakana,
  kLatinAscii,
};
constexpr const char* kRomanIds[] = {
    "Any-Latin",
    "Any-Lower; Any-Latin",
    "Any-Lower; Russian-Latin/BGN; Any-Latin",
    "Any-Lower; Ukrainian-Latin/BGN; Any-Latin",
    "Any-Lower; Bulgarian-Latin/BGN; Any-Latin",
    "Any-Lower; Serbian-Latin/BGN; Belarusian-Latin/BGN; Any-Latin",
    "Any-Lower; Greek-Latin/BGN; Any-Latin",
    "Any-Lower; Greek-Latin/UNGEGN; Any-Latin",
    "Any-Lower; Georgian-Latin/BGN; Any-Latin",
    "Any-Lower; Armenian-Latin/BGN; Any-Latin",
    "Hebrew-Latin/BGN; Any-Latin",
    "Arabic-Latin/BGN; Any-Latin",
    "Persian-Latin/BGN; Any-Latin",
    "NFD; Korean-Latin/BGN; Any-Latin",
    "Han-Latin/Names; Any-Latin",
    // ISO 15919 as most Indian names are spelled in English: ś and ṣ as sh, c as ch.
    ":: Any-Latin; :: NFC; [ś ṣ] > sh; [Ś Ṣ] > Sh; c > ch; C > Ch;",
    "Any-Lower; Katakana-Latin; Any-Latin",
    "Latin-ASCII",
};
constexpr size_t kRomans = std::size(kRomanIds);

// What the shortcuts need to know of each romanization, found once from its id.
struct RomanFacts {
  std::span<const size_t> letterWays;  // its indices in LetterWays
  std::optional<HanWay> han;           // the way the character table reads ideographs, if it does
  bool rules;                          // an id made of rules of its own ("a > b;")
  std::string_view thenAnyLatin;       // of "X; Any-Latin", X; else empty
};

const RomanFacts& FactsOf(Roman r) {
  static const std::array<RomanFacts, kRomans> facts = [] {
    std::array<RomanFacts, kRomans> f;
    for (size_t i = 0; i < kRomans; ++i) {
      const std::string_view id = kRomanIds[i];
      constexpr std::string_view kThenAnyLatin = "; Any-Latin";
      f[i].letterWays = LetterWaysOf(id);
      f[i].han = Roman(i) == Roman::kAnyLatin || Roman(i) == Roman::kLowerAnyLatin
                     ? std::optional(HanWay::kToned)
                 : Roman(i) == Roman::kHanNames ? std::optional(HanWay::kNames)
                                                : std::nullopt;
      f[i].rules = id.find('>') != std::string_view::npos;
      f[i].thenAnyLatin = !f[i].rules && id.ends_with(kThenAnyLatin)
                              ? id.substr(0, id.size() - kThenAnyLatin.size())
                              : std::string_view();
    }
    return f;
  }();
  return facts[size_t(r)];
}

class Spellers {
 public:
  // The romanization of a word, cached.
  const std::string& Form(Roman r, std::u32string_view chars) {
    const RomanFacts& facts = FactsOf(r);
    if (RomanizationShortcuts()) {
      // Ideographs are read one by one from a table, without the cache of words.
      if (facts.han) {
        han_.clear();
        if (RomanizeHanWord(chars, *facts.han, han_)) return Utf8(han_);
      }
      // Any-Latin, which the record's romanization has just made of the same word; lowering
      // first changes nothing in a word that has no capitals.
      if ((r == Roman::kAnyLatin || (r == Roman::kLowerAnyLatin && NoCapitals(chars))) &&
          chars.find(char32_t(0x3005)) == std::u32string_view::npos)
        return Utf8(AnyLatinOfWord(chars));
      han_.clear();
      for (size_t way : facts.letterWays)
        if (TransliterateByLetters(way, chars, han_)) return Utf8(han_);
    }
    if (generation_ != RomanizationGeneration()) {
      forms_.Clear();
      generation_ = RomanizationGeneration();
    }
    if (const std::string* form = forms_.Find(uint32_t(r), chars)) return *form;
    return forms_.Put(uint32_t(r), chars, Transliterate(r, chars));
  }

 private:
  // The transliterator of romanization r, or of its first step alone (first).
  icu::Transliterator* Made(Roman r, bool first) {
    const size_t at = size_t(r) * 2 + size_t(first);
    if (!made_[at]) {
      made_[at] = true;
      UErrorCode status = U_ZERO_ERROR;
      const RomanFacts& facts = FactsOf(r);
      const icu::UnicodeString u = icu::UnicodeString::fromUTF8(
          first ? facts.thenAnyLatin : std::string_view(kRomanIds[size_t(r)]));
      // An id that holds rules of its own ("a > b;") is made from them.
      transliterators_[at] = facts.rules ? MakeTransliterator("ravelo-indic", &u, status)
                                         : MakeTransliterator(u, nullptr, status);
    }
    return transliterators_[at].get();
  }

  // Whether Any-Latin leaves the text as it is: it changes only runs of a script of their own.
  static bool OnlyLatin(const icu::UnicodeString& u) {
    for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) {
      UErrorCode status = U_ZERO_ERROR;
      const UScriptCode s = uscript_getScript(u.char32At(i), &status);
      if (s != USCRIPT_LATIN && s != USCRIPT_COMMON && s != USCRIPT_INHERITED) return false;
    }
    return true;
  }

  std::string Transliterate(Roman r, std::u32string_view chars) {
    // 々 repeats the character before it: 佐々木 is 佐佐木.
    std::u32string expanded;
    for (char32_t c : chars) expanded += (c == 0x3005 && !expanded.empty()) ? expanded.back() : c;
    icu::UnicodeString u = icu::UnicodeString::fromUTF32(
        reinterpret_cast<const UChar32*>(expanded.data()), int32_t(expanded.size()));
    // A compound's steps one after the other, as ICU takes them; its last, Any-Latin, is there
    // for what the national romanization leaves, and most often nothing is left.
    if (RomanizationShortcuts() && !FactsOf(r).thenAnyLatin.empty()) {
      if (icu::Transliterator* first = Made(r, true)) {
        first->transliterate(u);
        if (!OnlyLatin(u))
          if (icu::Transliterator* anyLatin = Made(Roman::kAnyLatin, false))
            anyLatin->transliterate(u);
        std::string out;
        u.toUTF8String(out);
        return out;
      }
    }
    if (icu::Transliterator* t = Made(r, false)) t->transliterate(u);
    std::string out;
    u.toUTF8String(out);
    return out;
  }

  static bool NoCapitals(std::u32string_view chars) {
    for (char32_t c : chars)
      if (c > 0x10FFFF || u_hasBinaryProperty(UChar32(c), UCHAR_CHANGES_WHEN_LOWERCASED))
        return false;
    return true;
  }

  const std::string& Utf8(std::u32string_view chars) {
    utf8_.clear();
    for (char32_t c : chars) cp437::AppendUtf8(utf8_, c);
    return utf8_;
  }

  unsigned generation_ = 0;
  std::u32string han_;
  std::string utf8_;
  std::array<std::unique_ptr<icu::Transliterator>, kRomans * 2> transliterators_;
  std::array<bool, kRomans * 2> made_{};
  WordMemo<std::string> forms_{kMaxCached};
};

Spellers& TheSpellers() {
  // One a thread: an import makes keys on every core, and a transliterator serves one at a time.
  thread_local Spellers spellers;
  return spellers;
}

Roman NationalRoman(Script s, Way way) {
  switch (s) {
    case Script::kCyrillic:
      if (way == Way::kNationalAlt) return Roman::kUkrainian;
      if (way == Way::kNationalAlt2) return Roman::kBulgarian;
      return Roman::kRussian;
    case Script::kGreek:
      if (way == Way::kNationalAlt) return Roman::kGreekUngegn;
      return Roman::kGreekBgn;
    case Script::kGeorgian:
      return Roman::kGeorgian;
    case Script::kArmenian:
      return Roman::kArmenian;
    case Script::kHebrew:
      return Roman::kHebrew;
    case Script::kArabic:
      if (way == Way::kNationalAlt) return Roman::kPersian;
      return Roman::kArabic;
    case Script::kHangul:
      if (way == Way::kNationalAlt) return Roman::kAnyLatin;
      return Roman::kKorean;
    case Script::kHan:
      if (way == Way::kNationalAlt2) return Roman::kAnyLatin;
      return Roman::kHanNames;
    case Script::kIndic:
      return Roman::kIndic;
    default:
      return Roman::kLowerAnyLatin;
  }
}

std::u32string Utf32(std::string_view utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const utf8::Decoded d = utf8::Decode(utf8.substr(i));
    if (d.status == utf8::Status::kChar) out += d.cp;
    i += d.length;
  }
  return out;
}

std::string WithoutSpaces(std::string s) {
  std::erase(s, ' ');
  return s;
}

// German and Nordic letters as they are spelled without them.
struct SpelledLetter {
  char32_t letter;
  std::u32string_view spelling;
};
constexpr SpelledLetter kSpelledLetters[] = {
    {U'ä', U"ae"}, {U'æ', U"ae"}, {U'Ä', U"Ae"}, {U'Æ', U"Ae"}, {U'ö', U"oe"},
    {U'ø', U"oe"}, {U'Ö', U"Oe"}, {U'Ø', U"Oe"}, {U'ü', U"ue"}, {U'Ü', U"Ue"},
    {U'ß', U"ss"}, {U'å', U"aa"}, {U'Å', U"Aa"}, {U'þ', U"th"}, {U'Þ', U"Th"},
};

std::u32string SpelledOut(std::u32string_view chars) {
  std::u32string out;
  for (char32_t c : chars) {
    const auto* it = std::find_if(std::begin(kSpelledLetters), std::end(kSpelledLetters),
                                  [c](const SpelledLetter& l) { return l.letter == c; });
    if (it != std::end(kSpelledLetters))
      out += it->spelling;
    else
      out += c;
  }
  return out;
}

bool IsSerbianOrBelarusian(std::u32string_view chars) {
  for (char32_t c : chars)
    if (std::u32string_view(U"ђјљњћџўЂЈЉЊЋЏЎ").find(c) != std::u32string_view::npos) return true;
  return false;
}

// The word without vowel marks, as the name table holds it.
std::string Unpointed(std::u32string_view chars) {
  std::string s;
  for (char32_t c : chars)
    if (!IsMark(c)) cp437::AppendUtf8(s, c);
  return s;
}

// A word's spelling the way `way` spells it (its k-th spelling where there are several), or
// false where that way leaves it as in kAnyLatin.
bool Spell(const Segment& seg, Way way, size_t k, std::string& out) {
  Spellers& sp = TheSpellers();
  switch (way) {
    case Way::kAnyLatin:
      if (seg.script == Script::kLatin) return false;
      out = sp.Form(Roman::kLowerAnyLatin, seg.chars);
      return true;
    case Way::kNational:
    case Way::kNationalAlt:
    case Way::kNationalAlt2:
      if (seg.script == Script::kLatin || seg.script == Script::kOther) return false;
      out = sp.Form(NationalRoman(seg.script, way), seg.chars);
      if (seg.script == Script::kHan && way != Way::kNational) out = WithoutSpaces(out);
      return true;
    case Way::kJapanese:
      return false;  // whole runs of kanji and kana, by JapaneseRuns
    case Way::kSerbianBelarusian:
      if (seg.script != Script::kCyrillic || !IsSerbianOrBelarusian(seg.chars)) return false;
      out = sp.Form(Roman::kSerbianBelarusian, seg.chars);
      return true;
    case Way::kSpelledOut:
      if (seg.script != Script::kLatin) return false;
      out = sp.Form(Roman::kLatinAscii, SpelledOut(seg.chars));
      return true;
    case Way::kKoreanSurname:
    case Way::kKoreanSurnameJoined: {
      if (seg.script != Script::kHangul || seg.chars.size() < 2 || seg.chars.size() > 4)
        return false;
      const std::span<const std::string_view> names =
          KoreanSurnameSpellings(seg.chars.substr(0, 1));
      if (names.empty()) return false;
      out = std::string(names[std::min(k, names.size() - 1)]);
      if (way == Way::kKoreanSurname) out += ' ';
      out += sp.Form(Roman::kAnyLatin, std::u32string_view(seg.chars).substr(1));
      return true;
    }
    case Way::kCommonName: {
      if (seg.script != Script::kArabic && seg.script != Script::kHebrew) return false;
      const std::span<const std::string_view> names = NameSpellings(Unpointed(seg.chars));
      if (names.empty()) return false;
      out = std::string(names[std::min(k, names.size() - 1)]);
      return true;
    }
  }
  return false;
}

// The line's runs of kanji and kana read in Japanese, as its segments [first, last]; a run whose
// ends are not those of segments is left to the other ways.
struct JapaneseRun {
  size_t first, last;
  std::vector<KanjiWord> words;
};

std::vector<JapaneseRun> JapaneseRuns(std::string_view line, std::span<const Segment> segs) {
  std::vector<JapaneseRun> out;
  if (std::none_of(segs.begin(), segs.end(),
                   [](const Segment& s) { return s.script == Script::kHan; }))
    return out;
  size_t i = 0;
  for (KanjiRun& run : ReadKanjiRuns(line)) {
    while (i < segs.size() && segs[i].begin < run.begin) ++i;
    if (i == segs.size() || segs[i].begin != run.begin) continue;
    size_t last = i;
    while (last + 1 < segs.size() && segs[last].end < run.end) ++last;
    if (segs[last].end == run.end) out.push_back({i, last, std::move(run.words)});
  }
  return out;
}

// The forms of a run's reading, each a key: the words apart and joined, then each with its long
// vowels shortened, then with a long o as "oh" ("toukyou to", "toukyouto", "tokyo to", "tokyoto",
// "tohkyoh to", "tohkyohto").
constexpr size_t kJapaneseForms = 6;

const std::string& JapaneseForm(const KanjiWord& w, size_t k) {
  return k < 2 ? w.reading : k < 4 ? w.shortened : w.withH;
}

// Whether form k can differ from the forms before it: most names have one word a run and no long
// vowel, and a key made only to be found a repeat costs as much as one kept.
bool JapaneseFormDiffers(const std::vector<JapaneseRun>& runs, size_t k) {
  for (const JapaneseRun& r : runs) {
    if (k % 2 == 1 && r.words.size() < 2) continue;
    for (const KanjiWord& w : r.words)
      if (k < 2 || JapaneseForm(w, k) != JapaneseForm(w, k - 2)) return true;
  }
  return false;
}

// How many spellings `way` has for the line at most (0: it spells none of its words). Spell
// would say which words it spells; this says so without romanizing them.
size_t Spellings(std::span<const Segment> segs, Way way) {
  size_t most = 0;
  for (const Segment& s : segs) {
    if (!s.word) continue;
    size_t n = 0;
    switch (way) {
      case Way::kAnyLatin:
        n = s.script != Script::kLatin;
        break;
      case Way::kNational:
      case Way::kNationalAlt:
      case Way::kNationalAlt2:
        n = s.script != Script::kLatin && s.script != Script::kOther;
        break;
      case Way::kJapanese:
        break;
      case Way::kSerbianBelarusian:
        n = s.script == Script::kCyrillic && IsSerbianOrBelarusian(s.chars);
        break;
      case Way::kSpelledOut:
        n = s.script == Script::kLatin;
        break;
      case Way::kKoreanSurname:
      case Way::kKoreanSurnameJoined:
        if (s.script == Script::kHangul && s.chars.size() >= 2 && s.chars.size() <= 4)
          n = KoreanSurnameSpellings(s.chars.substr(0, 1)).size();
        break;
      case Way::kCommonName:
        if (s.script == Script::kArabic || s.script == Script::kHebrew)
          n = NameSpellings(Unpointed(s.chars)).size();
        break;
    }
    most = std::max(most, n);
  }
  return most;
}

bool AllAscii(std::string_view s) {
  for (char c : s)
    if (uint8_t(c) >= 0x80) return false;
  return true;
}

// The spelling with each apostrophe as ' (keep) or left out; had is set when it held one.
// An apostrophe begins with one of four bytes, each only ever a character's first: most
// spellings hold none and are as they are, and the rest are copied a run at a time.
bool MayBeginApostrophe(char c) {
  return c == '\'' || c == '\xCA' || c == '\xCB' || c == '\xE2';
}

std::string_view WithApostrophes(std::string_view utf8, bool keep, bool& had, std::string& out) {
  size_t i = 0;
  while (i < utf8.size() && !MayBeginApostrophe(utf8[i])) ++i;
  if (i == utf8.size()) return utf8;
  out.clear();
  size_t from = 0;
  for (; i < utf8.size(); ++i) {
    if (!MayBeginApostrophe(utf8[i])) continue;
    const utf8::Decoded d = utf8::Decode(utf8.substr(i));
    if (d.status != utf8::Status::kChar || !IsApostrophe(d.cp)) continue;
    out.append(utf8, from, i - from);
    had = true;
    if (keep) out += '\'';
    from = i + d.length;
    i = from - 1;
  }
  out.append(utf8, from);
  return out;
}

}  // namespace

void AppendSearchKeys(std::string_view line, std::string& out, KeySources* sources) {
  // Most lines of every directory: ASCII has its fold alone.
  if (!sources && AllAscii(line)) {
    AppendSearchFold(line, out);
    return;
  }
  const size_t start = out.size();
  KeyWriter w(line, out, sources);
  w.Written(0, uint32_t(line.size()));
  if (AllAscii(line)) return;
  thread_local std::vector<Segment> segments;
  size_t count = 0;
  Segments(line, segments, count);
  const std::span<const Segment> segs(segments.data(), count);
  bool foreign = false, latinLetters = false;
  for (const Segment& s : segs) {
    if (!s.word) continue;
    if (s.script != Script::kLatin) foreign = true;
    if (s.script == Script::kLatin && !AllAscii(line.substr(s.begin, s.end - s.begin)))
      latinLetters = true;
  }
  // Every key made so far, to leave out one that repeats another.
  std::vector<std::pair<size_t, size_t>> made;  // where each lies in out, and its length
  made.emplace_back(start, out.size() - start);
  const std::vector<JapaneseRun> japanese =
      foreign ? JapaneseRuns(line, segs) : std::vector<JapaneseRun>();
  // Returns whether a spelling had an apostrophe, so that a key without it is worth making.
  std::string form, scratch;
  auto addKey = [&](Way way, size_t k, bool apostrophes) {
    bool hadApostrophe = false;
    const size_t sepAt = w.Size();
    const size_t sourcesAt = sources ? sources->begin.size() : 0;
    w.Separator();
    const size_t at = w.Size();
    size_t run = 0;
    for (size_t i = 0; i < segs.size(); ++i) {
      const Segment& s = segs[i];
      if (way == Way::kJapanese && run < japanese.size() && japanese[run].first == i) {
        for (const KanjiWord& word : japanese[run].words) {
          if (k % 2 == 0 && &word != &japanese[run].words.front())
            w.Spelled(" ", word.begin, word.begin);
          form = TheSpellers().Form(Roman::kKatakana, Utf32(JapaneseForm(word, k)));
          w.Spelled(WithApostrophes(form, apostrophes, hadApostrophe, scratch), word.begin,
                    word.end);
        }
        i = japanese[run++].last;
        continue;
      }
      if (s.word && (Spell(s, way, k, form) || Spell(s, Way::kAnyLatin, 0, form))) {
        w.Spelled(WithApostrophes(form, apostrophes, hadApostrophe, scratch), s.begin, s.end);
      } else {
        w.Written(s.begin, s.end);
      }
    }
    const std::string_view key = w.Since(at);
    for (const auto& [mAt, mSize] : made) {
      if (std::string_view(out).substr(mAt, mSize) == key) {
        out.resize(sepAt);
        if (sources) {
          sources->begin.resize(sourcesAt);
          sources->end.resize(sourcesAt);
        }
        return hadApostrophe;
      }
    }
    made.emplace_back(at, key.size());
    return hadApostrophe;
  };
  auto addWay = [&](Way way) {
    const size_t n =
        way == Way::kJapanese ? (japanese.empty() ? 0 : kJapaneseForms) : Spellings(segs, way);
    for (size_t k = 0; k < n; ++k) {
      if (way == Way::kJapanese && !JapaneseFormDiffers(japanese, k)) continue;
      if (addKey(way, k, true)) addKey(way, k, false);
    }
  };
  if (latinLetters) addWay(Way::kSpelledOut);
  if (!foreign) return;
  for (Way way :
       {Way::kAnyLatin, Way::kNational, Way::kNationalAlt, Way::kNationalAlt2, Way::kJapanese,
        Way::kSerbianBelarusian, Way::kKoreanSurname, Way::kKoreanSurnameJoined, Way::kCommonName})
    addWay(way);
}

bool HoldsNonLatinLetter(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    const utf8::Decoded d = utf8::Decode(utf8.substr(i));
    i += d.length;
    // An ASCII character is a Latin letter or no letter: an ASCII term needs none of ICU's
    // tables (nor, so, ICU loaded) to tell.
    if (d.cp < 0x80) continue;
    if (d.status != utf8::Status::kChar || !IsWordChar(d.cp) || IsMark(d.cp)) continue;
    if (ScriptOf(d.cp) != Script::kLatin) return true;
  }
  return false;
}

size_t FindInKeys(std::string_view keys, std::string_view folded, bool asWritten) {
  if (asWritten) keys = keys.substr(0, keys.find(kKeySeparator));
  return keys.find(folded);
}

bool KeysHold(std::string_view keys, std::string_view folded, bool asWritten) {
  return FindInKeys(keys, folded, asWritten) != std::string_view::npos;
}

}  // namespace ravelo
