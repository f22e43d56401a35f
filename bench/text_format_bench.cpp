// What reading a directory in UTF-8 costs beside one in code page 437: the first pass that learns
// the format, the per-line transcoding, and the whole import of 30,000 lines either way.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "charset/romanize.h"
#include "console/console.h"
#include "console/headless_backend.h"
#include "records/record_file.h"
#include "records/text_format.h"

namespace ravelo {
namespace {

constexpr int kLines = 30000;

// Lines of a directory in UTF-8, with Unix line ends: accents code page 437 has, and a few
// characters that it lacks.
std::string Utf8Text() {
  static const char* const kLines10[] = {
      "NAME: Dr. José Müller-Łukaszewicz",
      "ADDRESS: Institut für Wasserkunde, Straße des 17. Juni 5, Zürich",
      "Telephone: +00 555 0101 … Fax: +00 555 0198",
      "E-mail: jose.muller@example.org",
      "EDUCATION: Dipl.-Ing. (Universität Köln), Ph.D. (École polytechnique)",
      "DUTIES: Head of department; chair of the library committee",
      "RESEARCH: Rainfall statistics — “invented valleys”",
      "TEACHING: First-year hydrology; statistics for field workers",
      "** On leave in the spring term",
      ""};
  std::string text;
  for (int i = 0; i < kLines; ++i) text += std::string(kLines10[i % 10]) + "\n";
  return text;
}

// The same directory as code page 437 bytes with CR LF.
std::string Cp437Text() {
  std::string out;
  std::string utf8 = Utf8Text();
  size_t start = 0;
  for (size_t lf; (lf = utf8.find('\n', start)) != std::string::npos; start = lf + 1) {
    out += Utf8ToCp437(std::string_view(utf8).substr(start, lf - start), CharUse::kText, 1000) +
           "\r\n";
  }
  return out;
}

void BM_ScanFormat(benchmark::State& state) {
  const std::string text = Utf8Text();
  for (auto _ : state) {
    TextFormatScanner scanner;
    scanner.Feed(text);
    benchmark::DoNotOptimize(scanner.Result());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ScanFormat)->Unit(benchmark::kMillisecond);

void BM_Utf8ToCp437(benchmark::State& state) {
  const std::string line = "EDUCATION: Dipl.-Ing. (Universität Köln), Ph.D. (École polytechnique)";
  for (auto _ : state) benchmark::DoNotOptimize(Utf8ToCp437(line, CharUse::kText, 80));
}
BENCHMARK(BM_Utf8ToCp437);

void Import(benchmark::State& state, const std::string& text) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("ravelo-text-format-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / kSourceFileName, std::ios::binary) << text;
  for (auto _ : state) {
    std::filesystem::remove(dir / kRecordFileName);
    HeadlessBackend backend;
    Console con{backend, dir};
    if (RemoveLeftoversAndOpenRecordFile(con) != ImportResult::kReady)
      state.SkipWithError("import failed");
    con.CloseFile();
  }
  std::filesystem::remove_all(dir);
}

void BM_ImportUtf8(benchmark::State& state) {
  Import(state, Utf8Text());
}
BENCHMARK(BM_ImportUtf8)->Unit(benchmark::kMillisecond);

void BM_ImportCp437(benchmark::State& state) {
  Import(state, Cp437Text());
}
BENCHMARK(BM_ImportCp437)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ravelo

BENCHMARK_MAIN();
