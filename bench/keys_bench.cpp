// Reading the search keys of a directory of RAVELO_KEYS_LINES lines (1,000,000), a tenth of them
// in Cyrillic, as the searches read them: through the console a piece at a time (F2, Enter, N)
// and a run of records at a time (the scans' helper threads), each block checked as it is read.
// A two-letter text no record holds has no index to skip by, so every byte of the keys is read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/console.h"
#include "console/headless_backend.h"
#include "records/keys_blocks.h"
#include "records/record_file.h"
#include "records/search_keys_file.h"
#include "ui/layout.h"

namespace ravelo {
namespace {

const std::filesystem::path& BenchFolder() {
  static const std::filesystem::path dir = [] {
    const char* lines = std::getenv("RAVELO_KEYS_LINES");
    const long count = lines ? std::atol(lines) : 1000000;
    const auto d =
        std::filesystem::temp_directory_path() / ("ravelo-keys-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    std::ofstream text(d / kSourceFileName, std::ios::binary);
    const char* words[] = {"analysis", "systems", "teaching", "department", "research", "course"};
    for (long i = 0; i < count; ++i) {
      text << (i % 10 == 0 ? "NAME: Григорий Кудряшов " : "  ") << words[i % 6] << ' '
           << words[(i / 6) % 6] << " room " << i << "\r\n";
    }
    text.close();
    HeadlessBackend quiet;
    Console con(quiet, d);
    RemoveLeftoversAndOpenRecordFile(con, Rebuild::kAlways);
    con.CloseFile();
    return d;
  }();
  return dir;
}

struct Session {
  HeadlessBackend quiet;
  Console con{quiet, BenchFolder()};
  SearchKeys keys{con};
  Session() {
    con.OpenRecordFile(kRecordFileName, kRecordFile, kRecordLength);
    if (keys.Open() != KeysState::kUsable) std::abort();
  }
};

void BM_KeysPieces(benchmark::State& state) {
  Session s;
  for (auto _ : state) {
    if (s.keys.NextHolding(1, INT64_MAX, "zq", false) <= s.keys.Lines())
      state.SkipWithError("found");
  }
}

void BM_KeysRuns(benchmark::State& state) {
  Session s;
  const KeysBlockReader reader(s.con, s.keys);
  std::string buffer;
  std::string_view run;
  for (auto _ : state) {
    for (int64_t first = 1; first <= s.keys.Lines(); first += 4096) {
      if (reader.Read(first, 4096, buffer, run) <= 0) state.SkipWithError("unread");
      benchmark::DoNotOptimize(run.find("zq"));
    }
  }
}

BENCHMARK(BM_KeysPieces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeysRuns)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ravelo

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(ravelo::BenchFolder(), ec);
  return 0;
}
