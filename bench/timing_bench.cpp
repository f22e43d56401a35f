// How long CalibrateDelay takes, how close its factor comes to the loop's true rate, and how
// closely Pause 1000 keeps to a second, on the real clock: first on the machine as it is, then
// beside one busy loop per core.
//
// Output: "name median min max" lines (RAVELO_BENCH_RUNS runs, 5), then "within targets" or
// "OUTSIDE TARGETS": calibration at most 10 ms, Pause 1000 within 5 %.
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "console/backend.h"
#include "console/console.h"
#include "ui/delay.h"

namespace ravelo {
namespace {

double MonotonicNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Only the clock is real; there is no screen, keyboard or speaker.
class ClockOnlyBackend : public Backend {
 public:
  void Present(const CellGrid&, int, int) override {}
  void SetScrollRegion(int) override {}
  std::string WaitKey(PollWait) override { return {}; }
  void FlushKeyboard() override {}
  void Tone(int, double) override {}
  void Bell() override {}
  LocalTime Now() override {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    return {
        local.tm_year + 1900, local.tm_mon + 1,          local.tm_mday, local.tm_hour, local.tm_min,
        local.tm_sec,         int(ts.tv_nsec / 10000000)};
  }
  double Monotonic() override { return MonotonicNow(); }
};

// The loop's true rate in iterations a millisecond: the fastest of a few runs of 0.2 s each.
double TrueRate() {
  uint64_t count = 1000000;
  double best = 0;
  for (int i = 0; i < 5; ++i) {
    const double start = MonotonicNow();
    CountLoop(count);
    const double took = MonotonicNow() - start;
    best = std::max(best, double(count) / (took * 1000.0));
    count = uint64_t(best * 200.0);
  }
  return best;
}

struct Figures {
  std::vector<double> calibrationMs, calibrationErrorPct, pauseErrorPct;
};

// Each run is what a start of the program does: one calibration, then a pause on its factor.
Figures Measure(Console& con, double trueRate, int runs) {
  Figures f;
  for (int i = 0; i < runs; ++i) {
    double start = MonotonicNow();
    const float factor = CalibrateDelay(con);
    f.calibrationMs.push_back((MonotonicNow() - start) * 1000.0);
    f.calibrationErrorPct.push_back((double(factor) / trueRate - 1.0) * 100.0);
    start = MonotonicNow();
    Pause(con, factor, 1000);
    f.pauseErrorPct.push_back((MonotonicNow() - start - 1.0) * 100.0);
  }
  return f;
}

void Print(const char* name, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  std::printf("%s %.4f %.4f %.4f\n", name, median, v.front(), v.back());
}

bool Within(const Figures& f) {
  for (double ms : f.calibrationMs)
    if (ms > 10.0) return false;
  for (double e : f.pauseErrorPct)
    if (std::fabs(e) > 5.0) return false;
  return true;
}

int Run() {
  ClockOnlyBackend clock;
  Console con{clock, std::filesystem::temp_directory_path()};
  const char* runsText = std::getenv("RAVELO_BENCH_RUNS");
  const int runs = std::max(1, runsText ? std::atoi(runsText) : 5);

  const double trueRate = TrueRate();
  std::printf("true_rate_per_ms %.0f\n", trueRate);
  const Figures idle = Measure(con, trueRate, runs);

  std::atomic<bool> stop{false};
  std::vector<std::thread> busy;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned i = 0; i < cores; ++i)
    busy.emplace_back([&stop] {
      while (!stop.load(std::memory_order_relaxed)) {
      }
    });
  const Figures loaded = Measure(con, trueRate, runs);
  stop = true;
  for (std::thread& t : busy) t.join();

  Print("calibration_ms", idle.calibrationMs);
  Print("calibration_error_pct", idle.calibrationErrorPct);
  Print("pause1000_error_pct", idle.pauseErrorPct);
  Print("loaded_calibration_ms", loaded.calibrationMs);
  Print("loaded_calibration_error_pct", loaded.calibrationErrorPct);
  Print("loaded_pause1000_error_pct", loaded.pauseErrorPct);
  const bool ok = Within(idle) && Within(loaded);
  std::printf("%s\n", ok ? "within targets" : "OUTSIDE TARGETS");
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace ravelo

int main() {
  return ravelo::Run();
}
