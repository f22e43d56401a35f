// search_figures FOLDER: the two searches through the library on FOLDER's record file (built from
// RAVELO-D.TXT first when there is none), each finding nothing, beside the limit of reading that
// file: 128 KB reads and a memchr for a byte it never holds. Prints for each, in ms, the median of
// RAVELO_SEARCH_RUNS runs (5) and the fastest and slowest run (NAME_min, NAME_max):
//   single_ms      a single search for "zyzzyva"
//   multi_ms       AND/OR, 20 AND and 20 OR terms that share their first letters
//                  (zqand01 ... zqand20, zqor01 ... zqor20), as real lists do
//   worst_ms       AND, the longest term in every entry, a short one in none (telephone:, zq)
//   worst_rev_ms   AND, the longest term in none, a short one in nearly every line (zqzqzqzqzqzq,
//   te) limit_ms       the read-plus-memchr limit of the record file
// and the terms of each, for the peers (terms_multi, terms_worst, terms_worst_rev).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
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

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Runs f the given times and prints the median, the fastest and the slowest, in ms.
// RAVELO_SEARCH_ONLY=NAME runs that figure alone, for a profiler.
void Figure(const char* name, int runs, const std::function<bool()>& f) {
  const char* only = std::getenv("RAVELO_SEARCH_ONLY");
  if (only != nullptr && std::strcmp(only, name) != 0) return;
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const double start = Now();
    if (!f()) {
      std::fprintf(stderr, "search_figures: %s found something\n", name);
      std::exit(1);
    }
    ms.push_back((Now() - start) * 1000);
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%s %.3f\n%s_min %.3f\n%s_max %.3f\n", name, ms[ms.size() / 2], name, ms.front(),
              name, ms.back());
}

struct Terms {
  std::vector<std::string> ands, ors;
  SearchMode mode;
};

void PrintTerms(const char* name, const Terms& t) {
  std::printf("%s", name);
  for (const auto& s : t.ands) std::printf(" %s", s.c_str());
  for (const auto& s : t.ors) std::printf(" %s", s.c_str());
  std::printf("\n");
}

bool MultiFindsNothing(Console& con, const Terms& t) {
  TermSet ors, ands;
  for (const std::string& term : t.ors) ors.Add(Query(term));
  for (const std::string& term : t.ands) ands.Add(Query(term));
  SearchState search(ors, ands);
  search.mode = t.mode;
  return !MultiSearch(con, search, kFirstBottomLine, ContinueSearch::kContinue, 0.0f);
}

std::string Term(const char* kind, int k) {
  return std::string("zq") + kind + (k < 10 ? "0" : "") + std::to_string(k);
}

int Run(const fs::path& dir) {
  const char* env = std::getenv("RAVELO_SEARCH_RUNS");
  const int runs = env ? std::max(1, std::atoi(env)) : 5;
  HeadlessBackend backend;
  Console con{backend, dir};
  if (RemoveLeftoversAndOpenRecordFile(con) != ImportResult::kReady) {
    std::fprintf(stderr, "search_figures: no directory in %s\n", dir.c_str());
    return 1;
  }

  Figure("single_ms", runs, [&] {
    Query text("zyzzyva");
    return !SingleSearch(con, text, kFirstBottomLine, ContinueSearch::kContinue, 0.0f);
  });
  Terms multi{{}, {}, SearchMode::kAndSlashOr};
  for (int k = 1; k <= kMaxTerms; ++k) {
    multi.ands.push_back(Term("and", k));
    multi.ors.push_back(Term("or", k));
  }
  const Terms worst{{"telephone:", "zq"}, {}, SearchMode::kAnd};
  const Terms worstRev{{"zqzqzqzqzqzq", "te"}, {}, SearchMode::kAnd};
  Figure("multi_ms", runs, [&] { return MultiFindsNothing(con, multi); });
  Figure("worst_ms", runs, [&] { return MultiFindsNothing(con, worst); });
  Figure("worst_rev_ms", runs, [&] { return MultiFindsNothing(con, worstRev); });
  con.CloseFile();

  const std::string rnd = (dir / kRecordFileName).string();
  std::vector<char> block(128 * 1024);
  Figure("limit_ms", runs, [&] {
    const int fd = ::open(rnd.c_str(), O_RDONLY);
    if (fd < 0) return false;
    bool none = true;
    for (ssize_t got; (got = ::read(fd, block.data(), block.size())) > 0;) {
      none = none && std::memchr(block.data(), '\x01', size_t(got)) == nullptr;
    }
    ::close(fd);
    return none;
  });
  PrintTerms("terms_multi", multi);
  PrintTerms("terms_worst", worst);
  PrintTerms("terms_worst_rev", worstRev);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: search_figures FOLDER (holding RAVELO-D.TXT or RAVELO-D.RND)\n");
    return 2;
  }
  return Run(argv[1]);
}
