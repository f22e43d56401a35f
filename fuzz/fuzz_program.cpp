// The whole program on the headless backend, driven by key sequences over a small directory.
//
// The first byte picks what runs (bits 0-2) and on which record file (bit 3):
//   - the Browser on the rest of the input taken as keys, until the keys run out or Esc: nothing
//     crashes, the counter on row 24 never shows less than 23, OUTPUT only grows;
//   - SingleSearch, MultiSearch or AppendBlock called directly on a drawn view: when the dialog
//     returns, every cell of the screen is what it was before (typed texts are kept short, so
//     that their echo stays inside the panel's face).
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "browser/render.h"
#include "browser/status_rows.h"
#include "console/console.h"
#include "console/headless_backend.h"
#include "console/keys.h"
#include "driver/animations.h"
#include "output/append_block.h"
#include "search/multi_search.h"
#include "search/single_search.h"
#include "search/terms.h"

namespace {

using ravelo::Console;
using ravelo::HeadlessBackend;
namespace key = ravelo::key;

constexpr float kDelayFactor = 0.001f;  // pauses cost nothing
constexpr int kShortText = 40;          // typed characters that stay inside every face

// About 80 records: a title line, then entries with every label, "**" lines and blank lines.
std::string Directory() {
  std::vector<std::string> lines{"Staff directory of the test faculty", ""};
  const char* names[] = {"Ada Berg", "Carl Dahl", "Eva Frost", "Gus Hale",
                         "Ida Jung", "Karl Lund", "Mia Nord"};
  int n = 0;
  for (const char* name : names) {
    lines.push_back("NAME:");
    lines.push_back(std::string("   ") + name);
    lines.push_back("ADDRESS:   Room " + std::to_string(100 + n) + ", Main Building");
    lines.push_back("telephone: 040-55" + std::to_string(n) + "  fax: 040-56" + std::to_string(n));
    lines.push_back("e-mail: person" + std::to_string(n) + "@example.org");
    lines.push_back("EDUCATION  Ph.D. in subject " + std::to_string(n));
    if (n % 2 == 0) lines.push_back("** on leave this term");
    lines.push_back("DUTIES:    teaching and research");
    lines.push_back("RESEARCH:  topic " + std::to_string(n % 3) + " and NAME: inside a line");
    lines.push_back("TEACHING:  course " + std::to_string(n * 7));
    lines.push_back("");
    ++n;
  }
  while (lines.size() < 80) lines.push_back("filler line " + std::to_string(lines.size()));
  std::string out;
  for (std::string l : lines) {
    l.resize(80, ' ');
    out += l;
  }
  return out;
}

// Two folders: the directory as the import makes it, and the same with a partial record at its
// end (a file another program cut short), whose bytes hold an entry start and a NUL.
const std::filesystem::path& Folder(bool ragged) {
  static const std::filesystem::path dirs[2] = {
      [] {
        auto p = std::filesystem::temp_directory_path() /
                 ("ravelo-fuzz-program-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        std::ofstream(p / "RAVELO-D.RND", std::ios::binary) << Directory();
        return p;
      }(),
      [] {
        auto p = std::filesystem::temp_directory_path() /
                 ("ravelo-fuzz-program-ragged-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        std::ofstream(p / "RAVELO-D.RND", std::ios::binary)
            << Directory() << std::string("NAME: cut\0short room 040", 24);
        return p;
      }(),
  };
  return dirs[ragged ? 1 : 0];
}

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Checks the program's invariants at every poll, on the screen as it was last presented.
class CheckingBackend : public HeadlessBackend {
 public:
  explicit CheckingBackend(std::filesystem::path output) : output_(std::move(output)) {}

  std::string PollKey() override {
    CheckCounter();
    CheckOutput();
    return HeadlessBackend::PollKey();
  }

  void CheckOutput() {
    struct stat st {};
    const off_t size = ::stat(output_.c_str(), &st) == 0 ? st.st_size : 0;
    if (size == off_t(output.size())) return;
    if (size < off_t(output.size())) std::abort();  // OUTPUT shrank
    const std::string now = ReadFile(output_);
    if (now.compare(0, output.size(), output) != 0) std::abort();  // earlier bytes changed
    output = now;
  }

  std::string output;

 private:
  // Only while row 24 shows the key menu: the help window and the intro cover it.
  void CheckCounter() const {
    static const std::string kMenuStart = " [F1] H";
    for (size_t i = 0; i < kMenuStart.size(); ++i)
      if (presented[23][9 + i].ch != uint8_t(kMenuStart[i])) return;
    long value = 0;
    bool digits = false;
    for (int c = 0; c < 9; ++c) {
      const uint8_t ch = presented[23][c].ch;
      if (ch >= '0' && ch <= '9') {
        value = value * 10 + (ch - '0');
        digits = true;
      } else if (digits) {
        break;
      } else if (ch == '-') {
        std::abort();  // a negative counter
      }
    }
    if (digits && value < 23) std::abort();
  }

  std::filesystem::path output_;
};

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// What the browser and its dialogs are given: every key they know, a few they do not.
std::string BrowserKey(uint8_t b) {
  // clang-format off
  static const std::string kKeys[] = {
      key::kDown, key::kUp, key::kPageDown, key::kPageUp, key::kHome, key::kEnd,
      key::kF1, key::kF2, key::kF5, key::kF10, key::kEnter, "",
      key::kLeft, key::kRight, key::kDel, key::kIns, key::kBackspace, key::kCtrlEnd,
      "h", "s", "m", "H", "S", "M", "1", "2", "3", "4", "o", "a", "+", "/", " ", "=", "x", "\x82",
  };
  // clang-format on
  constexpr size_t kCount = sizeof kKeys / sizeof kKeys[0];
  if (b == 0xFF) return key::kEsc;                           // rarely: it ends the run
  if (b >= 0xC0) return std::string(1, char('a' + b % 26));  // words for the prompts
  if (b >= 0xB0) return std::string(1, char('0' + b % 10));
  return kKeys[b % kCount];
}

void RunBrowser(Bytes& in, bool ragged) {
  const std::filesystem::path output = Folder(ragged) / "OUTPUT";
  std::filesystem::remove(output);
  CheckingBackend keys(output);
  keys.advancePerPoll = 0.05;  // the clock on row 25 ticks while keys come
  while (!in.empty()) keys.script.push_back(BrowserKey(in.next()));
  ravelo::TermSet orTerms, andTerms;
  {
    Console con(keys, Folder(ragged));
    con.OpenRecordFile("RAVELO-D.RND", 1, 80);
    try {
      ravelo::IntroAnimation(con, kDelayFactor);
      ravelo::Browser(con, kDelayFactor, orTerms, andTerms);
    } catch (const ravelo::ScriptEnded&) {
    }
  }
  keys.CheckOutput();
}

// One line for ReadLine: at most kShortText characters and moves that cannot make it longer,
// then Enter.
void TypeShortLine(HeadlessBackend& keys, Bytes& in) {
  static const std::string kEdit[] = {key::kLeft, key::kHome,      key::kEnd,    key::kDel,
                                      key::kIns,  key::kBackspace, key::kCtrlEnd};
  int length = 0;  // an upper bound of the line's length
  const int wanted = in.next() % (kShortText + 1);
  for (int i = 0; i < wanted && !in.empty(); ++i) {
    const uint8_t b = in.next();
    if (b < 0x20) {
      keys.script.push_back(kEdit[b % 7]);
    } else if (length < kShortText) {
      // Right adds a blank at the end of the line, so it counts like a character.
      keys.script.push_back(b < 0x28 ? key::kRight : std::string(1, char(b < 0x80 ? b : b - 0x40)));
      ++length;
    }
  }
  keys.script.push_back(key::kEnter);
}

void RunDialog(Bytes& in, int which, bool ragged) {
  const std::filesystem::path output = Folder(ragged) / "OUTPUT";
  std::filesystem::remove(output);
  HeadlessBackend keys;
  Console con(keys, Folder(ragged));
  con.OpenRecordFile("RAVELO-D.RND", 1, 80);
  // Views from the first page to a few records past the end, where the rows are empty.
  int64_t bottomLine = 23 + in.next() % 70;
  ravelo::TermSet orTerms, andTerms;
  ravelo::SearchState search(orTerms, andTerms);
  // A highlight or two in the view, so that the restored cells carry several colours.
  const uint8_t h = in.next();
  if (h & 1) search.text = ravelo::Query("room");
  if (h & 2) {
    orTerms.Add(ravelo::Query("e-mail"));
    andTerms.Add(ravelo::Query("040"));
    search.mode = ravelo::SearchMode(1 + (h >> 2) % 4);
  }
  ravelo::StatusRows(con, bottomLine, "status text of the fuzzing run   ...");
  ravelo::RedrawView(con, bottomLine, {search.text.Compared(), orTerms.Used(), andTerms.Used()});
  const ravelo::CellGrid before = con.Cells();

  const auto how =
      (in.next() & 1) ? ravelo::ContinueSearch::kContinue : ravelo::ContinueSearch::kAsk;
  switch (which) {
    case 0:
      if (how == ravelo::ContinueSearch::kAsk) TypeShortLine(keys, in);
      ravelo::SingleSearch(con, search.text, bottomLine, how, kDelayFactor);
      break;
    case 1:
      if (how == ravelo::ContinueSearch::kAsk) {
        // The menu: a few keys (wrong ones give a tone), then the terms, each line short.
        const int menuKeys = 1 + in.next() % 3;
        for (int i = 0; i < menuKeys; ++i) keys.script.push_back(BrowserKey(in.next()));
        while (!in.empty()) TypeShortLine(keys, in);
        for (int i = 0; i < 4; ++i) keys.script.push_back(key::kEnter);
      }
      ravelo::MultiSearch(con, search, bottomLine, how, kDelayFactor);
      break;
    default:
      ravelo::AppendBlock(con, bottomLine, kDelayFactor);
      break;
  }
  // Compared as the cells read back: a cell of code 0 reads, and so comes back, as a blank.
  for (int r = 1; r <= ravelo::kRows; ++r)
    for (int c = 1; c <= ravelo::kCols; ++c) {
      const ravelo::Cell& old = before[size_t(r - 1)][size_t(c - 1)];
      if (con.ReadCellChar(r, c) != (old.ch == 0 ? 32 : old.ch) ||
          con.ReadCellAttribute(r, c) != old.attr)
        std::abort();  // the dialog left cells of its own behind
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Bytes in(data, size);
  const uint8_t first = in.next();
  const uint8_t pick = first % 8;
  const bool ragged = first & 8;
  if (pick < 5)
    RunBrowser(in, ragged);
  else
    RunDialog(in, pick - 5, ragged);
  return 0;
}
