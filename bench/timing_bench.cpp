// How long CalibrateDelay takes and how closely Pause 1000 keeps to a second, on the real clock.
// Targets: calibration at most 0.25 s; Pause 1000 within 10% of one second on an idle machine.
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "console/backend.h"
#include "console/console.h"
#include "ui/delay.h"

namespace ravelo {
namespace {

// Only the clock is real; there is no screen, keyboard or speaker.
class ClockOnlyBackend : public Backend {
 public:
  void Present(const CellGrid&, int, int) override {}
  void SetScrollRegion(int) override {}
  std::string PollKey() override { return {}; }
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
  double Monotonic() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
  }
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

int Run() {
  ClockOnlyBackend clock;
  Console con{clock, std::filesystem::temp_directory_path()};

  // Each run is what a start of the program does: one calibration, then pauses on its factor.
  constexpr int kRuns = 7;
  std::vector<double> seconds, errors;
  std::printf("CalibrateDelay (target <= 0.25 s), then Pause 1000 (target 1 s +-10%%)\n");
  for (int i = 0; i < kRuns; ++i) {
    double start = clock.Monotonic();
    const float factor = CalibrateDelay(con);
    seconds.push_back(clock.Monotonic() - start);
    start = clock.Monotonic();
    Pause(con, factor, 1000);
    const double lasted = clock.Monotonic() - start;
    errors.push_back((lasted - 1.0) * 100.0);
    std::printf(
        "  run %d: calibration %.3f s, DelayFactor %.0f iterations/ms; Pause 1000 %.3f s"
        " (%+.1f%%)\n",
        i + 1, seconds.back(), double(factor), lasted, errors.back());
  }
  const double worstCalibration = *std::max_element(seconds.begin(), seconds.end());
  double worstError = 0;
  for (double e : errors) worstError = std::max(worstError, std::fabs(e));
  std::printf("calibration: median %.3f s, worst %.3f s\n", Median(seconds), worstCalibration);
  std::printf("Pause 1000: median error %+.1f%%, worst %.1f%%\n", Median(errors), worstError);

  const bool ok = worstCalibration <= 0.25 && worstError <= 10.0;
  std::printf("%s\n", ok ? "within targets" : "OUTSIDE TARGETS");
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace ravelo

int main() {
  return ravelo::Run();
}
