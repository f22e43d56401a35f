// A backend without a terminal, for tests: keys from a script, a clock the test sets, tones
// recorded.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "console/backend.h"

namespace ravelo {

// Thrown when a test's key script runs dry, so that a routine waiting for a key cannot hang. To
// the program it is the end of its input, like a terminal that went away.
class ScriptEnded : public TerminalLost {
 public:
  ScriptEnded() : TerminalLost("key script ended") {}
};

class HeadlessBackend : public Backend {
 public:
  // Keys arrive one per poll in order; an empty string is a poll that finds no key.
  void Keys(std::initializer_list<std::string> keys) {
    for (const auto& k : keys) script.push_back(k);
  }
  // Each character of text as a key of its own.
  void Type(std::string_view text) {
    for (char c : text) script.emplace_back(1, c);
  }
  // Keys already waiting in the type-ahead buffer: FlushKeyboard drops them.
  void TypeAhead(std::string k) { typeAhead.push_back(std::move(k)); }

  void Present(const CellGrid& cells, int, int) override {
    ++presents;
    presented = cells;
  }
  void SetScrollRegion(int rows) override { scrollRegion = rows; }
  int FillRows() const override { return fillRows; }
  void Repaint() override { ++repaints; }
  std::string WaitKey(PollWait wait) override {
    waits.push_back(wait);
    return PollKey();
  }
  // Only the type-ahead is typed already: the script's keys come one per poll.
  std::string KeyWaiting() override {
    if (typeAhead.empty()) return {};
    std::string k = typeAhead.front();
    typeAhead.pop_front();
    return k;
  }
  // The next key of the script; tests override it to act between keys.
  virtual std::string PollKey() {
    ++polls;
    if (advancePerPoll > 0) AdvanceTime(advancePerPoll);
    if (!typeAhead.empty()) {
      std::string k = typeAhead.front();
      typeAhead.pop_front();
      return k;
    }
    if (script.empty()) throw ScriptEnded();
    std::string k = script.front();
    script.pop_front();
    return k;
  }
  void FlushKeyboard() override {
    ++flushes;
    typeAhead.clear();
  }
  void Tone(int hz, double seconds) override { tones.emplace_back(hz, seconds); }
  void Bell() override { ++bells; }
  LocalTime Now() override {
    if (!timeReadings.empty()) {
      now = timeReadings.front();
      timeReadings.pop_front();
    }
    return now;
  }
  double Monotonic() override {
    if (!monotonicReadings.empty()) {
      monotonic = monotonicReadings.front();
      monotonicReadings.pop_front();
      return monotonic;
    }
    // Unscripted, the clock moves on a little with each reading, as a real one would, so that a
    // wait that watches it comes to an end.
    const double now = monotonic;
    monotonic += monotonicStep;
    return now;
  }

  bool Utf8Locale() const override { return utf8Locale; }

  // Moves the local clock on by seconds, carrying into minutes and hours (not into the date).
  void AdvanceTime(double seconds) {
    long total = ((now.hour * 60L + now.minute) * 60 + now.second) * 100 + now.hundredths;
    total = (total + long(seconds * 100 + 0.5)) % (24L * 3600 * 100);
    now.hundredths = int(total % 100);
    now.second = int(total / 100 % 60);
    now.minute = int(total / 6000 % 60);
    now.hour = int(total / 360000);
    monotonic += seconds;
  }

  std::deque<std::string> script;
  std::deque<std::string> typeAhead;
  LocalTime now{2026, 12, 23, 10, 0, 0, 0};
  std::deque<LocalTime> timeReadings;  // served before `now`, one per reading
  double monotonic = 0;
  std::deque<double> monotonicReadings;
  double monotonicStep = 0.001;
  double advancePerPoll = 0;
  bool utf8Locale = false;

  std::vector<std::pair<int, double>> tones;
  int bells = 0;
  int presents = 0;
  int polls = 0;
  int flushes = 0;
  int repaints = 0;
  std::vector<PollWait> waits;  // one a poll through the console
  int scrollRegion = 0;
  CellGrid presented{};
  int fillRows = 0;  // the window's rows when the screen is to take it whole
};

}  // namespace ravelo
