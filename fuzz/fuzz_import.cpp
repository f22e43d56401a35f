// Any bytes as "RAVELO-D.TXT": the import makes exactly the records that the line rules give, in
// code page 437 as it is or turned from UTF-8.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "charset/romanize.h"
#include "console/console.h"
#include "console/headless_backend.h"
#include "records/record_file.h"

namespace {

// The line rules written out plainly: a CR ends a line (a LF after it is eaten) unless it follows
// a LF of the line; NULs vanish; Ctrl-Z or the end ends the text. A text without any CR ends its
// lines at each LF instead.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false, afterLf = false;
  const bool unix = text.find('\r') == std::string::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    open = true;
    if (unix ? c == '\n' : (c == '\r' && !afterLf)) {
      if (!unix && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.clear();
      open = afterLf = false;
      continue;
    }
    if (c == '\0') continue;
    afterLf = c == '\n';
    line += c;
  }
  if (open) lines.push_back(line);
  return lines;
}

// The text's characters, or nothing when it is not valid UTF-8: each sequence decoded whole and
// then checked for its shortest form, surrogates and the end of Unicode.
std::optional<std::vector<char32_t>> Decode(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto b = uint8_t(s[i]);
    size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return std::nullopt;
    char32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < n; ++k) {
      if ((uint8_t(s[i + k]) & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (uint8_t(s[i + k]) & 0x3F);
    }
    static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kShortest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    out.push_back(cp);
    i += n;
  }
  return out;
}

bool Acts(uint8_t b) {
  return b == 7 || (b >= 9 && b <= 13) || (b >= 28 && b <= 31);
}

std::string ExpectedRecords(const std::string& bytes) {
  const std::string text = bytes.substr(0, bytes.find('\x1a'));
  const auto chars = Decode(text);
  const bool utf8 = chars && std::any_of(text.begin(), text.end(), [](char c) { return c & 0x80; });
  std::string out;
  bool first = true;
  for (std::string line : Lines(text)) {
    if (utf8) {
      if (first && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
      const std::vector<char32_t> lineChars = Decode(line).value();
      // The romanization works on whole words, so the line goes through it at once.
      const std::string cp437 = ravelo::RomanizeToCp437(
          std::u32string(lineChars.begin(), lineChars.end()), ravelo::CharUse::kText);
      // A byte the screen acts on comes only from the same ASCII byte in the text, never from
      // transcoding.
      const auto made =
          std::count_if(cp437.begin(), cp437.end(), [](char c) { return Acts(uint8_t(c)); });
      const auto given = std::count_if(lineChars.begin(), lineChars.end(),
                                       [](char32_t c) { return c < 0x80 && Acts(uint8_t(c)); });
      if (made != given) std::abort();
      line = cp437;
    }
    first = false;
    std::string r = line.substr(0, 80);
    r.resize(80, ' ');
    out += r;
  }
  return out;
}

std::filesystem::path Folder() {
  static const std::filesystem::path dir = [] {
    auto p = std::filesystem::temp_directory_path() / ("ravelo-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(p);
    return p;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path dir = Folder();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::filesystem::remove(dir / "RAVELO-D.RND");
  std::ofstream(dir / "RAVELO-D.TXT", std::ios::binary) << bytes;
  {
    ravelo::HeadlessBackend keys;
    ravelo::Console con(keys, dir);
    const auto result = ravelo::RemoveLeftoversAndOpenRecordFile(con);
    const std::string expected = ExpectedRecords(bytes);
    // An empty text is there but holds nothing: its own message, and no import.
    if ((result == ravelo::ImportResult::kEmptyText) != bytes.empty()) std::abort();
    con.CloseFile();
    std::ifstream in(dir / "RAVELO-D.RND", std::ios::binary);
    const std::string got((std::istreambuf_iterator<char>(in)), {});
    if (got != expected) std::abort();
  }
  return 0;
}
