// CPU time of drawing 23 rows whose highlight lies in a spelling only ("Kudryashov" on
// "Григорий Кудряшов"): rows drawn again as the redraw on each key draws them, rows never drawn
// before (each one asked of the helper), and beside them the rows without a highlight and the
// same keys made in this process.
#include <benchmark/benchmark.h>

#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

#include "browser/render.h"
#include "charset/search_keys.h"
#include "console/console.h"
#include "console/headless_backend.h"
#include "records/key_query.h"
#include "search/terms.h"

namespace ravelo {
namespace {

constexpr int kRows = 23;
const std::string kTyped = "Kudryashov";

std::vector<std::string> Lines(int first) {
  std::vector<std::string> out;
  for (int i = first; i < first + kRows; ++i)
    out.push_back("NAME: Григорий Кудряшов " + std::to_string(i));
  return out;
}

struct Setup {
  HeadlessBackend keys;
  Console con{keys, std::filesystem::temp_directory_path()};
  Query q{kTyped};
  Highlights lights{q.Compared(), {}, {}};
  std::string record = std::string("NAME: Grigorij Kudrasov") + std::string(57, ' ');
  Setup() {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    lights.searchTyped = kTyped;
    lights.viewAsWritten = true;
  }
  void Draw(const std::vector<std::string>& lines) {
    con.MoveCursor(1, 1);
    for (const std::string& l : lines) DrawRecordHighlighted(con, record, lights, l);
  }
};

void BM_RedrawKeptRows(benchmark::State& state) {
  Setup s;
  const std::vector<std::string> lines = Lines(1);
  s.Draw(lines);
  for (auto _ : state) s.Draw(lines);
}
BENCHMARK(BM_RedrawKeptRows)->Unit(benchmark::kMicrosecond);

// The same rows with no search: what drawing them costs without any highlight.
void BM_RedrawRowsUnlit(benchmark::State& state) {
  Setup s;
  s.lights = Highlights{};
  const std::vector<std::string> lines = Lines(1);
  for (auto _ : state) s.Draw(lines);
}
BENCHMARK(BM_RedrawRowsUnlit)->Unit(benchmark::kMicrosecond);

void BM_RedrawNewRows(benchmark::State& state) {
  Setup s;
  s.Draw(Lines(0));  // the helper started and its romanizers made
  int first = 1000;
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<std::string> lines = Lines(first += kRows);
    state.ResumeTiming();
    s.Draw(lines);
  }
}
BENCHMARK(BM_RedrawNewRows)->Unit(benchmark::kMicrosecond);

// What the rows' highlights cost when their keys were made here, romanizers warm.
void BM_KeysMadeHere(benchmark::State& state) {
  const std::vector<std::string> lines = Lines(1);
  const KeyQuery q = MakeKeyQuery(kTyped);
  std::string keys;
  KeySources sources;
  for (auto _ : state) {
    for (const std::string& l : lines) {
      keys.clear();
      sources.begin.clear();
      sources.end.clear();
      AppendSearchKeys(l, keys, &sources);
      benchmark::DoNotOptimize(FindInKeys(keys, q.folded, q.asWritten));
    }
  }
}
BENCHMARK(BM_KeysMadeHere)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ravelo

BENCHMARK_MAIN();
