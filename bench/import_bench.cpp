// Time of the import of a 30,000-line directory, beside awk padding the same file to 80 columns;
// then the work of each line of a text entirely in other scripts, words made of random letters
// (the romanizers' worst case), on one thread: `import_bench [LINES]`, or `import_bench --lines
// [LINES]` for that part alone (to profile it).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "charset/cp437.h"
#include "console/console.h"
#include "console/headless_backend.h"
#include "records/import_lines.h"
#include "records/record_file.h"

namespace ravelo {
namespace {

// Times the whole import of a generated directory, then awk on the same source file, and last
// ImportLine alone on generated lines held in memory. Run makes a private folder, repeats both
// file jobs and prints medians and best times; RunLines needs no files and makes a single pass.
// Texts are written or generated before the clock starts, so only the work itself is measured. The
// program runs both parts unless told to do the second alone.
constexpr int kLines = 30000;
// An odd number, so that the median is the time of a real run: v[7 / 2] is the fourth fastest.
constexpr int kRuns = 7;

// Seconds on a clock that is never set back; only the difference of two calls means anything.
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void WriteDirectory(const std::filesystem::path& file) {
  static const char* const kBody[] = {
      "ADDRESS: Department of Cloud Hydrology, 12 Mistlane, Brackenford BF1 2XY",
      "Telephone: +00 555 0101          Fax: +00 555 0198",
      "E-mail: someone@example.org",
      "EDUCATION: BSc Hydrology, University of Lower Wendle",
      "DUTIES: Head of department; chair of the library committee",
      "RESEARCH: Rainfall statistics over invented valleys",
      "TEACHING: First-year hydrology; statistics for field workers",
      "** On leave in the spring term",
      ""};
  std::ofstream out(file, std::ios::binary);
  for (int i = 0; i < kLines; ++i) {
    // Entries have ten lines: k = 0 is the NAME line, numbered 0 to 2999 by i / 10, and k = 1 to 9
    // take kBody[0] to kBody[8].
    const int k = i % 10;
    if (k == 0) {
      out << "NAME: Dr. Invented Person " << i / 10 << "\r\n";
    } else {
      out << kBody[k - 1] << "\r\n";
    }
  }
}

// Takes a copy to sort, so the caller's runs keep their order. The vector must not be empty, which
// is why Run checks awk before calling this.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Lines of words of random letters of ten scripts, as bench/written_import.sh makes them.
std::vector<std::string> OtherScriptLines(size_t count) {
  const struct {
    char32_t lo, hi;
    int least, most;
  } scripts[] = {{0x4E00, 0x9FFF, 1, 3},  {0xAC00, 0xD7A3, 2, 3}, {0x430, 0x44F, 4, 10},
                 {0x3B1, 0x3C9, 4, 10},   {0x627, 0x64A, 3, 7},   {0x5D0, 0x5EA, 3, 6},
                 {0x10D0, 0x10F0, 4, 10}, {0x561, 0x586, 4, 10},  {0x915, 0x939, 3, 6},
                 {0x3041, 0x3096, 2, 5}};
  // The fixed seed gives the same text on every run, so that timings can be compared.
  std::mt19937 random(7);
  std::vector<std::string> out;
  for (size_t i = 0; i < count; ++i) {
    const auto& s = scripts[i % std::size(scripts)];
    // Every seventh line starts an entry. As 7 and the ten scripts share no factor, the NAME lines
    // fall on each script in turn.
    std::string line = i % 7 ? "" : "NAME: ";
    for (size_t w = 0, words = 1 + random() % 6; w < words; ++w) {
      if (w > 0) line += ' ';
      // The length lies between least and most, both included: for 3 and 7 it is 3 plus a
      // remainder of 0 to 4.
      for (int k = 0, n = s.least + int(random() % unsigned(s.most - s.least + 1)); k < n; ++k)
        cp437::AppendUtf8(line, s.lo + random() % (s.hi - s.lo + 1));
    }
    out.push_back(std::move(line));
  }
  return out;
}

void RunLines(size_t count) {
  std::vector<ImportedLine> lines(count);
  size_t bytes = 0;
  const std::vector<std::string> text = OtherScriptLines(count);
  for (size_t i = 0; i < count; ++i) {
    lines[i].line = text[i];
    // One more byte for the line end that the strings do not hold.
    bytes += text[i].size() + 1;
  }
  const double start = Now();
  for (ImportedLine& l : lines) ImportLine(l, true);
  const double took = Now() - start;
  std::printf("%zu lines of other scripts (%.1f MB) on one thread: %.0f ms, %.2f MB/s\n", count,
              double(bytes) / 1e6, took * 1000, double(bytes) / 1e6 / took);
}

int Run() {
  // The process id keeps runs at the same time out of each other's folder.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("ravelo-import-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  WriteDirectory(dir / kSourceFileName);

  std::vector<double> ours;
  for (int i = 0; i < kRuns; ++i) {
    // Without this, the later runs would start with the record file of the run before.
    std::filesystem::remove(dir / kRecordFileName);
    HeadlessBackend backend;
    Console con{backend, dir};
    const double start = Now();
    if (RemoveLeftoversAndOpenRecordFile(con) != ImportResult::kReady) return 2;
    // Closing belongs to the timed span, while making the backend and the console does not.
    con.CloseFile();
    ours.push_back(Now() - start);
  }
  const auto size = std::filesystem::file_size(dir / kRecordFileName);

  std::vector<double> awk;
  // The format both pads and cuts to 80 columns and writes no line end, so the output is
  // fixed-length records too.
  const std::string command = "awk '{printf \"%-80.80s\", $0}' '" +
                              (dir / kSourceFileName).string() + "' > '" +
                              (dir / "awk.out").string() + "'";
  for (int i = 0; i < kRuns; ++i) {
    const double start = Now();
    // A command that fails, as where awk is missing, ends the comparison; with no run timed, its
    // line is left out of the report.
    if (std::system(command.c_str()) != 0) break;
    awk.push_back(Now() - start);
  }

  std::printf("import of %d lines -> %llu bytes: median %.1f ms (best %.1f ms) over %d runs\n",
              kLines, static_cast<unsigned long long>(size), Median(ours) * 1000,
              *std::min_element(ours.begin(), ours.end()) * 1000, kRuns);
  if (!awk.empty()) {
    std::printf(
        "awk padding the same file:  median %.1f ms (best %.1f ms), process start included\n",
        Median(awk) * 1000, *std::min_element(awk.begin(), awk.end()) * 1000);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}

}  // namespace
}  // namespace ravelo

int main(int argc, char** argv) {
  const bool linesOnly = argc > 1 && std::string_view(argv[1]) == "--lines";
  const char* count = argc > 1 + int(linesOnly) ? argv[1 + int(linesOnly)] : nullptr;
  // A failed import ends the program with its status, before the second part starts.
  if (!linesOnly)
    if (const int status = ravelo::Run(); status != 0) return status;
  ravelo::RunLines(count ? size_t(std::strtoull(count, nullptr, 10)) : 20000);
  return 0;
}
