// lib_figures FOLDER: ravelo's import and its two searches run through the library on the
// directory FOLDER/RAVELO-D.TXT, without a terminal. Prints the median wall time of each in ms:
//   import_ms   RAVELO-D.TXT into a new RAVELO-D.RND (written, flushed and renamed)
//   single_ms   a single search for a text that no line holds (both passes)
//   multi_ms    a multi-search, AND/OR, 20 AND and 20 OR terms that no entry holds (both passes)
//   import_anon_kb, import_peak_kb   the most anonymous memory (RssAnon) seen during one more
//               import in a child process, looked at every 0.5 ms, and that child's peak RSS
//   search_anon_kb   this process's anonymous memory after both searches
// The texts searched for are printed too, so that the peers look for the same ones.
// lib_figures FOLDER import: the import's import_ms alone.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless_backend.h"
#include "records/record_file.h"
#include "search/multi_search.h"
#include "search/single_search.h"
#include "search/terms.h"

namespace {

namespace fs = std::filesystem;
using namespace ravelo;

constexpr int kImportRuns = 7;
constexpr int kSearchRuns = 21;
constexpr const char* kAbsent = "zyzzyva";

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double MedianMs(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2] * 1000;
}

long StatusKb(pid_t pid, const std::string& name) {
  FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (f == nullptr) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, f)) {
    if (name.compare(0, name.size(), line, name.size()) == 0) kb = std::atol(line + name.size());
  }
  std::fclose(f);
  return kb;
}

// One import in a child process, watched from here: the most RssAnon seen and the peak RSS.
bool ImportMemory(const fs::path& dir, long& anonKb, long& peakKb) {
  fs::remove(dir / kRecordFileName);
  const pid_t pid = ::fork();
  if (pid == 0) {
    HeadlessBackend backend;
    Console con{backend, dir};
    const bool ok = RemoveLeftoversAndOpenRecordFile(con) == ImportResult::kReady;
    con.CloseFile();
    std::fflush(nullptr);
    _exit(ok ? 0 : 1);
  }
  anonKb = 0;
  int status = 0;
  rusage ru{};
  pid_t r;
  while ((r = ::wait4(pid, &status, WNOHANG, &ru)) == 0) {
    anonKb = std::max(anonKb, StatusKb(pid, "RssAnon:"));
    ::usleep(500);
  }
  peakKb = ru.ru_maxrss;
  return r == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Term(const char* kind, int k) {
  return std::string("zq") + kind + (k < 10 ? "0" : "") + std::to_string(k);
}

int Run(const fs::path& source, bool importOnly) {
  const fs::path dir =
      fs::temp_directory_path() / ("ravelo-lib-figures-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::copy_file(source / kSourceFileName, dir / kSourceFileName,
                fs::copy_options::overwrite_existing);

  std::vector<double> import;
  for (int i = 0; i < kImportRuns; ++i) {
    fs::remove(dir / kRecordFileName);
    HeadlessBackend backend;
    Console con{backend, dir};
    const double start = Now();
    if (RemoveLeftoversAndOpenRecordFile(con) != ImportResult::kReady) {
      std::fprintf(stderr, "lib_figures: the import found no text\n");
      return 1;
    }
    con.CloseFile();
    import.push_back(Now() - start);
  }
  if (importOnly) {
    std::printf("import_ms %.3f\n", MedianMs(import));
    fs::remove_all(dir);
    return 0;
  }

  long importAnon = 0, importPeak = 0;
  if (!ImportMemory(dir, importAnon, importPeak)) {
    std::fprintf(stderr, "lib_figures: the watched import failed\n");
    return 1;
  }

  HeadlessBackend backend;
  Console con{backend, dir};
  con.OpenRecordFile("ravelo-d.rnd", kRecordFile, kRecordLength);

  std::vector<double> single;
  for (int i = 0; i < kSearchRuns; ++i) {
    Query text(kAbsent);
    const double start = Now();
    const ViewMove found = SingleSearch(con, text, 23, ContinueSearch::kContinue, 0.0f);
    single.push_back(Now() - start);
    if (found) {
      std::fprintf(stderr, "lib_figures: \"%s\" was found\n", kAbsent);
      return 1;
    }
  }

  TermSet ors, ands;
  for (int k = 1; k <= kMaxTerms; ++k) {
    ors.Add(Query(Term("or", k)));
    ands.Add(Query(Term("and", k)));
  }
  std::vector<double> multi;
  for (int i = 0; i < kSearchRuns; ++i) {
    SearchState search(ors, ands);
    search.mode = SearchMode::kAndSlashOr;
    const double start = Now();
    const ViewMove found = MultiSearch(con, search, 23, ContinueSearch::kContinue, 0.0f);
    multi.push_back(Now() - start);
    if (found) {
      std::fprintf(stderr, "lib_figures: the multi-search found an entry\n");
      return 1;
    }
  }
  const long searchAnon = StatusKb(getpid(), "RssAnon:");
  con.CloseFile();

  std::printf("import_anon_kb %ld\nimport_peak_kb %ld\nsearch_anon_kb %ld\n", importAnon,
              importPeak, searchAnon);
  std::printf("import_ms %.3f\nsingle_ms %.3f\nmulti_ms %.3f\nsingle_text %s\n", MedianMs(import),
              MedianMs(single), MedianMs(multi), kAbsent);
  std::printf("terms");
  for (int k = 0; k < kMaxTerms; ++k)
    std::printf(" %s %s", ands.Used()[size_t(k)].Shown().c_str(),
                ors.Used()[size_t(k)].Shown().c_str());
  std::printf("\n");
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool importOnly = argc == 3 && std::string(argv[2]) == "import";
  if (argc != 2 && !importOnly) {
    std::fprintf(stderr, "usage: lib_figures FOLDER (holding RAVELO-D.TXT) [import]\n");
    return 2;
  }
  return Run(argv[1], importOnly);
}
