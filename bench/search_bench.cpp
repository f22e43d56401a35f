// The two scans over a 30,000-line directory that holds nothing they look for (so each reads the
// file twice), beside grep -i -c over the same text.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless_backend.h"
#include "search/multi_search.h"
#include "search/single_search.h"

namespace ravelo {
namespace {

// Times library searches that must find nothing against grep over the same generated lines.
// Generated() writes those lines in two forms, fixed-width records for the searches and
// newline-ended text for grep. It does so on its first call, which every benchmark makes before
// its timed loop, so building the data is not measured. main deletes the directory after the
// benchmarks.
constexpr int kLines = 30000;

const char* kFirst[] = {"Anna", "Bruno", "Carla", "Dario", "Elena", "Fabio", "Gina", "Hugo"};
const char* kLast[] = {"Rossi", "Bianchi", "Moretti", "Ferrari", "Conti", "Galli", "Marino"};
const char* kWords[] = {"analysis", "systems",  "teaching", "department", "research", "course",
                        "software", "networks", "theory",   "laboratory", "student",  "project",
                        "methods",  "design",   "data",     "computing",  "modelling"};

struct Directory {
  std::filesystem::path dir, text;
  std::vector<std::string> lines;
};

// Entries of eight to sixteen lines: a NAME: line, labelled sections and free lines.
const Directory& Generated() {
  static Directory d = [] {
    Directory d;
    d.dir = std::filesystem::temp_directory_path() / ("ravelo-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(d.dir);
    // The fixed seed gives the same lines on every run, so timings can be compared.
    std::mt19937 rng(7);
    auto pick = [&](auto& arr) { return std::string(arr[rng() % std::size(arr)]); };
    const char* labels[] = {"ADDRESS:", "EDUCATION:", "DUTIES:", "RESEARCH:", "TEACHING:"};
    while (int(d.lines.size()) < kLines) {
      d.lines.push_back("NAME: " + pick(kFirst) + " " + pick(kLast));
      const int body = 7 + int(rng() % 9);
      for (int i = 0; i < body && int(d.lines.size()) < kLines; ++i) {
        std::string l = i % 3 == 0 ? std::string(labels[rng() % 5]) + " " : "  ";
        if (i == 1) l = "** Tel. +39 0" + std::to_string(100000 + rng() % 900000);
        while (l.size() < 40 + rng() % 30) l += pick(kWords) + " ";
        // Keeps a line within one record. The present words stay below the limit: a line of at
        // most 68 characters gains at most 11, which makes 79.
        d.lines.push_back(l.substr(0, 80));
      }
    }
    std::ofstream rnd(d.dir / "RAVELO-D.RND", std::ios::binary);
    std::ofstream txt(d.dir / "RAVELO-D.TXT", std::ios::binary);
    for (const auto& l : d.lines) {
      std::string r = l;
      // Records have no separator, so each must fill exactly 80 bytes, the length Session passes
      // to OpenRecordFile.
      r.resize(80, ' ');
      rnd << r;
      txt << l << "\n";
    }
    d.text = d.dir / "RAVELO-D.TXT";
    // Returning destroys both streams, which flushes the files before a caller can open them.
    return d;
  }();
  return d;
}

struct Session {
  // Declared before con, which is constructed from it.
  HeadlessBackend keys;
  Console con{keys, Generated().dir};
  Session() { con.OpenRecordFile("RAVELO-D.RND", 1, 80); }
};

void BM_SingleSearchNotFound(benchmark::State& state) {
  Session s;
  for (auto _ : state) {
    Query text("quokka");
    if (SingleSearch(s.con, text, 23, ContinueSearch::kContinue, 0.0f)) {
      state.SkipWithError("found");
    }
    // Emptied each round so that tones cannot pile up over the iterations.
    s.keys.tones.clear();
  }
}

// Twenty absent OR terms; the AND terms are either all absent or, in the harder case, nineteen
// words that most entries hold and one that none does.
void BM_MultiSearchNotFound(benchmark::State& state) {
  const bool hard = state.range(0) == 1;
  TermSet ors, ands;
  for (int k = 1; k <= 20; ++k) {
    ors.Add(Query("absent" + std::to_string(k)));
    // In the hard case k = 1 gives "syste" and k = 17 wraps round to "analy"; 18 and 19 repeat the
    // terms of 1 and 2. Only k = 20 stays absent, as "missing20".
    ands.Add(Query(hard && k < 20 ? std::string(kWords[k % std::size(kWords)]).substr(0, 5)
                                  : "missing" + std::to_string(k)));
  }
  Session s;
  for (auto _ : state) {
    // Made anew each round, so no search starts from the state the last one left.
    SearchState search(ors, ands);
    search.mode = SearchMode::kAndSlashOr;
    if (MultiSearch(s.con, search, 23, ContinueSearch::kContinue, 0.0f)) {
      state.SkipWithError("found");
    }
    s.keys.tones.clear();
  }
}

void BM_GrepSingle(benchmark::State& state) {
  // The time includes starting a shell and grep. Their CPU time is not in the benchmark's CPU
  // column, so compare wall time.
  const std::string cmd = "grep -i -c quokka '" + Generated().text.string() + "' > /dev/null";
  for (auto _ : state) benchmark::DoNotOptimize(std::system(cmd.c_str()));
}

void BM_GrepMulti(benchmark::State& state) {
  std::string cmd = "grep -i -c";
  // grep counts a line that holds any of the 40 patterns, the same words as the Arg(0) search but
  // without its AND condition.
  for (int k = 1; k <= 20; ++k) {
    cmd += " -e absent" + std::to_string(k) + " -e missing" + std::to_string(k);
  }
  cmd += " '" + Generated().text.string() + "' > /dev/null";
  for (auto _ : state) benchmark::DoNotOptimize(std::system(cmd.c_str()));
}

BENCHMARK(BM_SingleSearchNotFound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrepSingle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultiSearchNotFound)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrepMulti)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ravelo

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // With an error code, a failed removal does not throw.
  std::error_code ec;
  std::filesystem::remove_all(ravelo::Generated().dir, ec);
  return 0;
}
