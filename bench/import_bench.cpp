// Time of the import of a 30,000-line directory, beside awk padding the same file to 80 columns.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless_backend.h"
#include "records/record_file.h"

namespace ravelo {
namespace {

// Times the import on a generated text file, then times awk on the same file as a yardstick. Run
// writes the source once, repeats the import with a fresh Console each time, and then does the
// same number of awk runs through the shell. Both sets of times go through Median, and the
// temporary folder is removed after the figures are printed.
constexpr int kLines = 30000;
constexpr int kRuns = 7;

double Now() {
  using namespace std::chrono;
  // Only the difference between two calls means anything; a steady clock is not moved by changes
  // to the system time.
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
    const int k = i % 10;
    if (k == 0) {
      out << "NAME: Dr. Invented Person " << i / 10 << "\r\n";
    } else {
      out << kBody[k - 1] << "\r\n";
    }
  }
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  // Needs at least one value. With 7 runs this is index 3, the true middle; an even count would
  // give the upper of the two middle values.
  return v[v.size() / 2];
}

int Run() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("ravelo-import-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  WriteDirectory(dir / kSourceFileName);

  std::vector<double> ours;
  for (int i = 0; i < kRuns; ++i) {
    // Without this, later runs would start with the record file of the run before already in
    // place.
    std::filesystem::remove(dir / kRecordFileName);
    HeadlessBackend backend;
    Console con{backend, dir};
    const double start = Now();
    if (RemoveLeftoversAndOpenRecordFile(con) != ImportResult::kReady) return 2;
    con.CloseFile();
    ours.push_back(Now() - start);
  }
  const auto size = std::filesystem::file_size(dir / kRecordFileName);

  std::vector<double> awk;
  const std::string command = "awk '{printf \"%-80.80s\", $0}' '" +
                              (dir / kSourceFileName).string() + "' > '" +
                              (dir / "awk.out").string() + "'";
  for (int i = 0; i < kRuns; ++i) {
    const double start = Now();
    // A failing awk ends the comparison but not the benchmark: with no times collected, its line
    // is left out below.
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

int main() {
  return ravelo::Run();
}
