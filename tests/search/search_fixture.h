// A headless console over a record file of given lines, with the screen caught at every key
// poll and every tone, so that a dialog's panel can be read while it is open.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/screen_helpers.h"

namespace ravelo::test {

class CapturingBackend : public HeadlessBackend {
 public:
  std::string PollKey() override {
    atPoll.push_back(presented);
    return HeadlessBackend::PollKey();
  }
  void Tone(int hz, double seconds) override {
    atTone.push_back(presented);
    HeadlessBackend::Tone(hz, seconds);
  }
  std::vector<CellGrid> atPoll, atTone;
};

// "filler k" for every record k unless lines gives it a text.
inline std::vector<std::string> Filler(int count) {
  std::vector<std::string> lines;
  for (int k = 1; k <= count; ++k) lines.push_back("filler " + std::to_string(k));
  return lines;
}

struct SearchFixture : ::testing::Test {
  TempDir dir;
  CapturingBackend keys;
  Console con{keys, dir.path()};
  static constexpr float kQuick = 0.001f;  // DelayFactor: pauses cost nothing

  void OpenRecords(const std::vector<std::string>& lines) {
    dir.Write("RAVELO-D.RND", Records(lines));
    con.OpenRecordFile("RAVELO-D.RND", 1, 80);
  }

  // A view of recognisable cells in the colours the browser uses, for checking restoration.
  void PaintView() {
    con.SetColors(15, 1);
    for (int r = 1; r <= 23; ++r) {
      con.MoveCursor(r, 1);
      std::string row;
      for (int c = 1; c <= 80; ++c) row += char('A' + (r * 7 + c) % 26);
      con.PrintText(row);
    }
  }
};

}  // namespace ravelo::test
