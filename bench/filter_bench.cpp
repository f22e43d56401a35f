// The filtered view (&) and the count the filter prompt shows as a text is typed, over a
// generated directory imported as ravelo imports it (record file, search keys and index), beside
// grep -i -c over the same text; and the memory a view of every entry keeps.
// RAVELO_FILTER_LINES sets its size (1,000,000 lines).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "console/console.h"
#include "console/headless_backend.h"
#include "records/record_file.h"
#include "search/entry_find.h"
#include "search/filter_dialog.h"

namespace ravelo {
namespace {

int Lines() {
  const char* text = std::getenv("RAVELO_FILTER_LINES");
  return text ? std::atoi(text) : 1000000;
}

const char* kWords[] = {"analysis", "systems",  "teaching", "department", "research", "course",
                        "software", "networks", "theory",   "laboratory", "student",  "project",
                        "methods",  "design",   "data",     "computing",  "modelling"};

struct Directory {
  std::filesystem::path dir, text, counted;
};

// Entries of eight to sixteen lines; one entry in about a hundred holds "hydrology".
const Directory& Generated() {
  static Directory d = [] {
    Directory d;
    d.dir = std::filesystem::temp_directory_path() /
            ("ravelo-filter-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(d.dir);
    d.text = d.dir / "RAVELO-D.TXT";
    d.counted = d.dir / "grep.out";
    std::mt19937 rng(11);
    std::ofstream txt(d.text, std::ios::binary);
    const int lines = Lines();
    for (int n = 0; n < lines;) {
      txt << "NAME: Person " << n << "\r\n";
      ++n;
      const int body = 7 + int(rng() % 9);
      for (int i = 0; i < body && n < lines; ++i, ++n) {
        std::string l = i == 2 && rng() % 100 == 0 ? "RESEARCH: hydrology " : "  ";
        while (l.size() < 40 + rng() % 30)
          l += std::string(kWords[rng() % std::size(kWords)]) + " ";
        txt << l.substr(0, 80) << "\r\n";
      }
    }
    txt.close();
    HeadlessBackend keys;
    Console con(keys, d.dir);
    if (RemoveLeftoversAndOpenRecordFile(con) != ImportResult::kReady) std::abort();
    // Once untimed, so that the first benchmark does not wait for the files just written.
    CountHolding(con, {"hydrology"});
    return d;
  }();
  return d;
}

struct Session {
  HeadlessBackend keys;
  Console con{keys, Generated().dir};
  Session() {
    if (RemoveLeftoversAndOpenRecordFile(con) != ImportResult::kReady) std::abort();
  }
};

// What the prompt shows after the last key: the count of entries holding the text.
void BM_FilterCount(benchmark::State& state) {
  Session s;
  for (auto _ : state) benchmark::DoNotOptimize(CountHolding(s.con, {"hydrology"}));
}

// The count after each key of "hydrology" typed, one key after another: nine counts.
void BM_FilterCountAsTyped(benchmark::State& state) {
  Session s;
  const std::string text = "hydrology";
  for (auto _ : state) {
    for (size_t k = 1; k <= text.size(); ++k)
      benchmark::DoNotOptimize(CountHolding(s.con, {text.substr(0, k)}));
  }
}

// Enter at the prompt: the view of those entries.
void BM_FilterView(benchmark::State& state) {
  Session s;
  for (auto _ : state) benchmark::DoNotOptimize(BuildFilteredView(s.con, {"hydrology"}).Rows());
}

// A text every entry holds: the largest view, and the bytes it keeps.
void BM_FilterViewOfEveryEntry(benchmark::State& state) {
  Session s;
  int64_t entries = 0;
  for (auto _ : state) {
    const FilteredView v = BuildFilteredView(s.con, {"name:"});
    entries = v.Entries();
    benchmark::DoNotOptimize(v.Rows());
  }
  state.counters["entries"] = double(entries);
}

// The same entries found by the line test of --find, for comparison.
void BM_FindCount(benchmark::State& state) {
  Session s;
  EntryQuery q;
  q.text = "hydrology";
  for (auto _ : state)
    benchmark::DoNotOptimize(FindEntries(s.con, q, [](const Entry&) { return true; }));
}

// Its count written to a file: on /dev/null grep stops at the first match.
void BM_GrepCount(benchmark::State& state) {
  const std::string cmd = "grep -i -c hydrology '" + Generated().text.string() + "' > '" +
                          Generated().counted.string() + "'";
  for (auto _ : state) benchmark::DoNotOptimize(std::system(cmd.c_str()));
}

BENCHMARK(BM_FilterCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterCountAsTyped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterViewOfEveryEntry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrepCount)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ravelo

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(ravelo::Generated().dir, ec);
  return 0;
}
