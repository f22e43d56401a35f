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

namespace ravelo {
namespace {

constexpr int kLines = 30000;

// A directory of person entries in a temporary folder, open as file 1, with the view on page 1.
struct Setup {
  std::filesystem::path dir;
  HeadlessBackend keys;
  Console con{keys, MakeDir()};
  TermSet orTerms, andTerms;
  BrowserView view{orTerms, andTerms};

  std::filesystem::path MakeDir() {
    dir = std::filesystem::temp_directory_path() / "ravelo-browser-bench";
    std::filesystem::create_directories(dir);
    std::ofstream out(dir / "RAVELO-D.RND", std::ios::binary);
    static const char* const kBody[] = {
        "ADDRESS: Room 4.12, North Building", "EDUCATION: PhD, Example University",
        "DUTIES: Lecturer in applied statistics", "** on leave until further notice",
        "Tel 555 0100 Fax 555 0199 jane.doe@example.org"};
    for (int i = 1; i <= kLines; ++i) {
      std::string r =
          (i % 6 == 1) ? "NAME: Doe, Jane " + std::to_string(i) : kBody[i % 6 - 1 + (i % 6 == 0)];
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

}  // namespace
}  // namespace ravelo

BENCHMARK_MAIN();
