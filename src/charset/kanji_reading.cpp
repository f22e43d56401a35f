#include "charset/kanji_reading.h"

#include <dlfcn.h>
#include <mecab.h>
#include <unicode/uscript.h>

#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "charset/cp437.h"
#include "charset/utf8.h"

namespace ravelo {

namespace {

// Debian's choice of dictionary first (an alternative that may be EUC-JP, which is skipped), then
// the UTF-8 ones Debian ships.
const char* const kDefaultFolders[] = {
    "/var/lib/mecab/dic/debian", "/var/lib/mecab/dic/ipadic-utf8", "/var/lib/mecab/dic/naist-jdic"};

// The reading and the pronunciation of a word, in the IPA dictionary's features.
constexpr size_t kReadingField = 7;
constexpr size_t kPronunciationField = 8;

// MeCab's C interface, from a libmecab loaded only when the first line with kanji is read: the
// browser and --find start without it. Parsing a lattice through one tagger is thread safe.
struct Api {
  decltype(&mecab_model_new2) modelNew = nullptr;
  decltype(&mecab_model_dictionary_info) dictionaryInfo = nullptr;
  decltype(&mecab_model_new_tagger) taggerNew = nullptr;
  decltype(&mecab_model_new_lattice) latticeNew = nullptr;
  decltype(&mecab_model_destroy) modelDestroy = nullptr;
  decltype(&mecab_lattice_destroy) latticeDestroy = nullptr;
  decltype(&mecab_lattice_set_sentence2) setSentence = nullptr;
  decltype(&mecab_parse_lattice) parse = nullptr;
  decltype(&mecab_lattice_get_bos_node) bosNode = nullptr;
};

template <typename F>
bool Load(void* lib, const char* name, F& f) {
  f = reinterpret_cast<F>(::dlsym(lib, name));
  return f != nullptr;
}

// Null when the library, or any of these, cannot be had.
const Api* TheApi() {
  static const Api* const api = []() -> const Api* {
    void* lib = ::dlopen("libmecab.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return nullptr;
    static Api a;
    const bool all = Load(lib, "mecab_model_new2", a.modelNew) &&
                     Load(lib, "mecab_model_dictionary_info", a.dictionaryInfo) &&
                     Load(lib, "mecab_model_new_tagger", a.taggerNew) &&
                     Load(lib, "mecab_model_new_lattice", a.latticeNew) &&
                     Load(lib, "mecab_model_destroy", a.modelDestroy) &&
                     Load(lib, "mecab_lattice_destroy", a.latticeDestroy) &&
                     Load(lib, "mecab_lattice_set_sentence2", a.setSentence) &&
                     Load(lib, "mecab_parse_lattice", a.parse) &&
                     Load(lib, "mecab_lattice_get_bos_node", a.bosNode);
    return all ? &a : nullptr;
  }();
  return api;
}

struct Dictionary {
  std::mutex mutex;
  std::vector<std::string> folders{std::begin(kDefaultFolders), std::end(kDefaultFolders)};
  unsigned generation = 1;
  bool tried = false;
  mecab_model_t* model = nullptr;
  mecab_t* tagger = nullptr;
  // Those of folders set before (tests), kept: other threads' lattices may be made from them.
  std::vector<std::pair<mecab_model_t*, mecab_t*>> earlier;
};

Dictionary& TheDictionary() {
  static Dictionary* d = new Dictionary;  // never destroyed: threads' lattices refer to it
  return *d;
}

// Which folders are in use: a change makes every reading again.
unsigned Generation() {
  Dictionary& d = TheDictionary();
  std::lock_guard lock(d.mutex);
  return d.generation;
}

bool IsUtf8(const char* charset) {
  std::string c;
  for (const char* p = charset; p && *p; ++p)
    if (*p != '-') c += char(*p | 0x20);
  return c == "utf8";
}

// Opens the first dictionary that serves; the mutex is held.
void Open(Dictionary& d, const Api& api) {
  d.tried = true;
  for (const std::string& folder : d.folders) {
    // No resource file: the folder alone says what is read, whatever /etc/mecabrc holds.
    const std::string args = "-r /dev/null -d " + folder;
    mecab_model_t* model = api.modelNew(args.c_str());
    if (!model) continue;
    const mecab_dictionary_info_t* info = api.dictionaryInfo(model);
    mecab_t* tagger = info && IsUtf8(info->charset) ? api.taggerNew(model) : nullptr;
    if (!tagger) {
      api.modelDestroy(model);
      continue;
    }
    d.model = model;
    d.tagger = tagger;
    return;
  }
}

// This thread's lattice, made from the process's model, with the tagger to parse it.
struct Parser {
  const Api* api = nullptr;
  mecab_t* tagger = nullptr;
  mecab_lattice_t* lattice = nullptr;
};

struct LatticeFree {
  void operator()(mecab_lattice_t* l) const { TheApi()->latticeDestroy(l); }
};

Parser TheParser() {
  thread_local unsigned generation = 0;
  thread_local std::unique_ptr<mecab_lattice_t, LatticeFree> lattice;
  thread_local mecab_t* tagger = nullptr;
  const Api* api = TheApi();
  if (!api) return {};
  Dictionary& d = TheDictionary();
  std::lock_guard lock(d.mutex);
  if (generation != d.generation) {
    if (!d.tried) Open(d, *api);
    lattice.reset(d.tagger ? api->latticeNew(d.model) : nullptr);
    tagger = lattice ? d.tagger : nullptr;
    generation = d.generation;
  }
  return {api, tagger, lattice.get()};
}

std::u32string Chars(std::string_view utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const utf8::Decoded d = utf8::Decode(utf8.substr(i));
    out += d.status == utf8::Status::kChar ? d.cp : char32_t(0xFFFD);
    i += d.length;
  }
  return out;
}

bool IsKatakana(char32_t c) {
  return (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC;
}
bool IsHiragana(char32_t c) {
  return c >= 0x3041 && c <= 0x3096;
}

// A word of kana alone that the dictionary does not know reads as it is written.
std::string KanaReading(std::string_view surface) {
  std::string out;
  for (char32_t c : Chars(surface)) {
    if (IsHiragana(c)) c += 0x60;
    if (!IsKatakana(c)) return {};
    cp437::AppendUtf8(out, c);
  }
  return out;
}

std::string_view Field(const char* feature, size_t n) {
  std::string_view f(feature ? feature : "");
  for (size_t i = 0; i < n; ++i) {
    const size_t comma = f.find(',');
    if (comma == std::string_view::npos) return {};
    f.remove_prefix(comma + 1);
  }
  return f.substr(0, f.find(','));
}

bool EndsInO(char32_t kana) {
  return std::u32string_view(U"オォコゴソゾトドノホボポモヨョロヲ").find(kana) !=
         std::u32string_view::npos;
}

// Where the pronunciation has ー for the reading's ウ or オ, the vowel is long: left out, or after
// an o given as h when oh. An ー for イ (セイ, セー) is not, as names keep it ("Seiichi").
std::string Shortened(std::string_view reading, std::string_view pronunciation, bool oh) {
  const std::u32string r = Chars(reading), p = Chars(pronunciation);
  if (r.size() != p.size()) return std::string(reading);
  std::string out;
  for (size_t i = 0; i < r.size(); ++i) {
    if (i == 0 || p[i] != U'ー' || (r[i] != U'ウ' && r[i] != U'オ'))
      cp437::AppendUtf8(out, r[i]);
    else if (oh && EndsInO(r[i - 1]))
      out += 'h';
  }
  return out;
}

bool Parse(const Parser& p, std::string_view text, std::vector<KanjiWord>& out) {
  out.clear();
  p.api->setSentence(p.lattice, text.data(), text.size());
  if (!p.api->parse(p.tagger, p.lattice)) return false;
  for (const mecab_node_t* n = p.api->bosNode(p.lattice); n; n = n->next) {
    if (n->stat == MECAB_BOS_NODE || n->stat == MECAB_EOS_NODE) continue;
    const std::string_view surface(n->surface, n->length);
    std::string reading(Field(n->feature, kReadingField));
    for (char32_t c : Chars(reading))
      if (!IsKatakana(c)) reading.clear();
    if (reading.empty()) reading = KanaReading(surface);
    if (reading.empty()) {
      out.clear();
      return false;
    }
    const uint32_t begin = uint32_t(n->surface - text.data());
    const std::string_view pronunciation = Field(n->feature, kPronunciationField);
    std::string shortened = Shortened(reading, pronunciation, false);
    std::string withH = Shortened(reading, pronunciation, true);
    out.push_back({begin, begin + uint32_t(n->length), std::move(reading), std::move(shortened),
                   std::move(withH)});
  }
  return !out.empty();
}

bool IsKanji(char32_t c) {
  UErrorCode status = U_ZERO_ERROR;
  return uscript_getScript(UChar32(c), &status) == USCRIPT_HAN;
}

// Kana, and the marks that go with them: ー lengthens a vowel, ゛ and ゜ voice a kana.
bool IsKana(char32_t c) {
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode s = uscript_getScript(UChar32(c), &status);
  return s == USCRIPT_HIRAGANA || s == USCRIPT_KATAKANA || c == 0x30FC || c == 0x3099 ||
         c == 0x309A;
}

// The words of each run, at the run's own bytes.
using RunWords = std::vector<std::vector<KanjiWord>>;

// Past this many, the runs read so far are forgotten, so that memory stays bounded.
constexpr size_t kMaxCached = 8192;

// The words of runs a space apart in text, run i starting at at[i]; kept, as the same places and
// names come back line after line.
const RunWords& ReadRuns(const std::string& text, const std::vector<uint32_t>& at) {
  thread_local std::unordered_map<std::string, RunWords> cache;
  thread_local unsigned generation = 0;
  const unsigned now = Generation();
  if (generation != now) {
    cache.clear();
    generation = now;
  }
  if (const auto it = cache.find(text); it != cache.end()) return it->second;
  if (cache.size() >= kMaxCached) cache.clear();
  RunWords read(at.size());
  std::vector<KanjiWord> words;
  if (ReadKanji(text, words)) {
    size_t r = 0;
    for (KanjiWord& w : words) {
      while (r + 1 < at.size() && w.begin >= at[r + 1]) ++r;
      w.begin -= at[r];
      w.end -= at[r];
      read[r].push_back(std::move(w));
    }
  } else {
    // Each alone, so that a run the dictionary cannot read leaves the others their readings.
    for (size_t r = 0; r < at.size(); ++r) {
      const size_t end = r + 1 < at.size() ? at[r + 1] - 1 : text.size();
      ReadKanji(std::string_view(text).substr(at[r], end - at[r]), read[r]);
    }
  }
  return cache.emplace(text, std::move(read)).first->second;
}

}  // namespace

std::vector<KanjiRun> ReadKanjiRuns(std::string_view line) {
  std::vector<KanjiRun> runs;
  bool kanji = false, inRun = false;
  for (size_t i = 0; i <= line.size();) {
    const utf8::Decoded d = i < line.size() ? utf8::Decode(line.substr(i)) : utf8::Decoded{};
    const char32_t c = d.status == utf8::Status::kChar ? d.cp : 0;
    const bool japanese = i < line.size() && (IsKanji(c) || IsKana(c));
    if (japanese && !inRun) {
      runs.push_back({uint32_t(i), 0, {}});
      kanji = false;
    }
    if (!japanese && inRun) {
      runs.back().end = uint32_t(i);
      if (!kanji) runs.pop_back();
    }
    inRun = japanese;
    kanji = kanji || (japanese && IsKanji(c));
    if (i == line.size()) break;
    i += d.length;
  }
  if (runs.empty()) return runs;
  std::string text;
  std::vector<uint32_t> at;  // where each run starts in text
  for (const KanjiRun& r : runs) {
    if (!text.empty()) text += ' ';
    at.push_back(uint32_t(text.size()));
    text += line.substr(r.begin, r.end - r.begin);
  }
  const RunWords& read = ReadRuns(text, at);
  for (size_t r = 0; r < runs.size(); ++r) {
    runs[r].words = read[r];
    for (KanjiWord& w : runs[r].words) {
      w.begin += runs[r].begin;
      w.end += runs[r].begin;
    }
  }
  // A word the dictionary made across two runs' space (it never should) would spell neither.
  std::erase_if(runs, [](const KanjiRun& r) {
    return r.words.empty() || r.words.front().begin != r.begin || r.words.back().end != r.end;
  });
  return runs;
}

bool ReadKanji(std::string_view utf8, std::vector<KanjiWord>& out) {
  out.clear();
  const Parser p = TheParser();
  if (!p.tagger) return false;
  if (Parse(p, utf8, out)) return true;
  // 々 repeats the character before it: a name the dictionary lacks with it (菜々) may be there
  // spelled out. Only a character as long as 々 takes its place, so the words keep their bytes.
  constexpr std::string_view kRepeat = "\u3005";
  if (utf8.find(kRepeat) == std::string_view::npos) return false;
  std::string expanded(utf8);
  for (size_t at = expanded.find(kRepeat); at != std::string::npos;
       at = expanded.find(kRepeat, at + kRepeat.size())) {
    if (at < kRepeat.size()) continue;
    const utf8::Decoded before =
        utf8::Decode(std::string_view(expanded).substr(at - kRepeat.size()));
    if (before.status == utf8::Status::kChar && before.length == kRepeat.size())
      expanded.replace(at, kRepeat.size(), expanded, at - kRepeat.size(), kRepeat.size());
  }
  return Parse(p, expanded, out);
}

void UseKanjiDictionaries(std::vector<std::string> folders) {
  Dictionary& d = TheDictionary();
  std::lock_guard lock(d.mutex);
  d.folders = folders.empty()
                  ? std::vector<std::string>(std::begin(kDefaultFolders), std::end(kDefaultFolders))
                  : std::move(folders);
  if (d.model) d.earlier.emplace_back(d.model, d.tagger);
  d.tried = false;
  d.model = nullptr;
  d.tagger = nullptr;
  ++d.generation;
}

bool KanjiDictionaryOpened() {
  Dictionary& d = TheDictionary();
  std::lock_guard lock(d.mutex);
  return d.tagger != nullptr;
}

}  // namespace ravelo
