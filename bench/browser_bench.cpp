// CPU time of one browser key with its redraw, on a 30,000-line directory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "browser/key_loop.h"
#include "browser/status_rows.h"
#include "console/console.h"
#include "console/headless_backend.h"
#include "console/keys.h"
#include "terminal/frame_writer.h"

namespace ravelo {
namespace {

// Each benchmark builds a Setup, which writes the record file, opens it and fills in a view, then
// times DispatchKey in a loop; the preparation stays outside the timed part. The view lives on
// between presses, so the loops for Down, Page Down and Up put bottomLine back before it reaches
// the end they move towards. The two frame benchmarks also pass the console's cells to a
// FrameWriter: Cleared once, then Frame and Sent for every key.
constexpr int kLines = 30000;

// A directory of person entries in a temporary folder, open as file 1, with the view on page 1.
struct Setup {
  std::filesystem::path dir;
  HeadlessBackend keys;
  // MakeDir runs while con is being initialised and assigns dir, so dir and keys must stay
  // declared above con.
  Console con{keys, MakeDir()};
  TermSet orTerms, andTerms;
  BrowserView view{orTerms, andTerms};

  std::filesystem::path MakeDir() {
    // The name is fixed and ~Setup removes the folder, so run one process of this benchmark at a
    // time.
    dir = std::filesystem::temp_directory_path() / "ravelo-browser-bench";
    std::filesystem::create_directories(dir);
    std::ofstream out(dir / "RAVELO-D.RND", std::ios::binary);
    static const char* const kBody[] = {
        "ADDRESS: Room 4.12, North Building", "EDUCATION: PhD, Example University",
        "DUTIES: Lecturer in applied statistics", "** on leave until further notice",
        "Tel 555 0100 Fax 555 0199 jane.doe@example.org"};
    for (int i = 1; i <= kLines; ++i) {
      // Entries have six lines: i = 1 is the NAME line, i = 2 to 5 take kBody[1] to kBody[4], and
      // i = 6 gives 0 - 1 + 1 = 0, the address.
      std::string r =
          (i % 6 == 1) ? "NAME: Doe, Jane " + std::to_string(i) : kBody[i % 6 - 1 + (i % 6 == 0)];
      // Records have no line ends, so each must fill exactly the 80 bytes given to OpenRecordFile
      // as the length.
      r.resize(80, ' ');
      out << r;
    }
    return dir;
  }

  Setup() {
    con.OpenRecordFile("ravelo-d.rnd", 1, 80);
    view.lastRecord = kLines;
    view.bottomLine = 23;
    view.statusText = BuildStatusText(con);
    view.search.text = Query("statistics");
    orTerms.Add(Query("north building"));
    andTerms.Add(Query("doe jane"));
  }
  ~Setup() {
    con.CloseFile();
    // With an error_code a failed removal does not throw, which would end the program from a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_Down(benchmark::State& state) {
  Setup s;
  for (auto _ : state) {
    if (s.view.bottomLine >= kLines - 1) s.view.bottomLine = 23;
    DispatchKey(s.con, s.view, key::kDown, 0.001f);
  }
}
BENCHMARK(BM_Down);

void BM_PageDown(benchmark::State& state) {
  Setup s;
  for (auto _ : state) {
    // At 29,977 only one page of 23 lines is left below, so the view returns to page 1 and no
    // timed press meets a short page.
    if (s.view.bottomLine >= kLines - 23) s.view.bottomLine = 23;
    DispatchKey(s.con, s.view, key::kPageDown, 0.001f);
  }
}
BENCHMARK(BM_PageDown);

void BM_End(benchmark::State& state) {
  Setup s;
  for (auto _ : state) DispatchKey(s.con, s.view, key::kEnd, 0.001f);
}
BENCHMARK(BM_End);

// A writer with xterm's strings and the colours of a 16-colour terminal, by hand: no terminal
// description is loaded here.
FrameWriter XtermWriter() {
  auto csi = [](int a) { return "\033[" + std::to_string(a); };
  TerminalStrings t;
  t.cup = [](int r, int c) {
    return "\033[" + std::to_string(r + 1) + ";" + std::to_string(c + 1) + "H";
  };
  t.cuf = [csi](int n) { return n == 1 ? std::string("\033[C") : csi(n) + "C"; };
  t.hpa = [csi](int c) { return csi(c + 1) + "G"; };
  t.cub1 = "\b";
  t.cuu1 = "\033[A";
  t.cud1 = "\n";
  t.cuu = [csi](int n) { return csi(n) + "A"; };
  t.home = "\033[H";
  t.csr = [](int a, int b) {
    return "\033[" + std::to_string(a + 1) + ";" + std::to_string(b + 1) + "r";
  };
  t.ri = "\033M";
  t.el = "\033[K";
  t.bce = true;
  // Swaps bits 0 and 2 of a colour number, as ANSI has red in the lowest bit and blue in the
  // highest: 1 becomes 4, 6 becomes 3.
  constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  std::vector<StyleStrings> styles(1);
  styles[0].full = "\033[m";
  auto looks = std::make_unique<LookTable>();
  for (int attr = 0; attr < 128; ++attr) {
    const int fg = attr & 15, bg = (attr >> 4) & 7;
    StyleStrings st;
    st.fg = csi((fg & 8 ? 90 : 30) + kAnsi[fg & 7]) + "m";
    st.bg = csi(40 + kAnsi[bg]) + "m";
    // For attr 0x1F, fg is 15 and bg is 1, so this is 90 + 7 and 40 + 4: ESC[97;44m.
    st.colours =
        csi((fg & 8 ? 90 : 30) + kAnsi[fg & 7]) + ";" + std::to_string(40 + kAnsi[bg]) + "m";
    st.full = "\033[m" + st.colours;
    st.plain = false;
    // The size before push_back is the index this style is about to get; styles[0] is the bare
    // reset, so attr n has style n + 1.
    for (auto& row : *looks) row[size_t(attr)] = CellLook{uint16_t(styles.size()), fg == bg};
    styles.push_back(st);
  }
  std::array<GlyphBytes, 256> glyphs{};
  for (int b = 33; b < 127; ++b) glyphs[size_t(b)].bytes[0] = char(b);
  return FrameWriter(std::move(t), std::move(styles), std::move(looks), glyphs);
}

// Down with its redraw and the frame it sends, as the terminal backend writes it: what one key
// costs in the program but for the system calls.
void BM_DownWithFrame(benchmark::State& state) {
  Setup s;
  FrameWriter w = XtermWriter();
  w.SetScrollRows(23);
  w.Cleared(kRows, kCols, Placement{});
  std::string out;
  size_t bytes = 0, frames = 0;
  for (auto _ : state) {
    if (s.view.bottomLine >= kLines - 1) s.view.bottomLine = 23;
    DispatchKey(s.con, s.view, key::kDown, 0.001f);
    // Emptied before each frame, so that out.size() below counts that frame alone; the string
    // keeps its capacity.
    out.clear();
    w.Frame(s.con.Cells(), 24, 76, out);
    w.Sent();
    bytes += out.size();
    ++frames;
  }
  state.counters["bytes"] = double(bytes) / double(frames);
}
BENCHMARK(BM_DownWithFrame);

void BM_UpWithFrame(benchmark::State& state) {
  Setup s;
  FrameWriter w = XtermWriter();
  w.SetScrollRows(23);
  w.Cleared(kRows, kCols, Placement{});
  std::string out;
  s.view.bottomLine = kLines - 1;
  for (auto _ : state) {
    if (s.view.bottomLine <= 24) s.view.bottomLine = kLines - 1;
    DispatchKey(s.con, s.view, key::kUp, 0.001f);
    out.clear();
    w.Frame(s.con.Cells(), 24, 76, out);
    w.Sent();
  }
}
BENCHMARK(BM_UpWithFrame);

}  // namespace
}  // namespace ravelo

BENCHMARK_MAIN();
