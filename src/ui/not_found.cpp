/*
 * The message goes out before the tone and the wait, and Pause presents the screen before it
 * counts, so the text shows during that second.
 */
#include "ui/not_found.h"

#include "console/console.h"
#include "ui/delay.h"
#include "ui/palette.h"

namespace ravelo {

namespace {

constexpr int kToneHz = 50;
constexpr double kToneTicks = 1;
constexpr double kPauseMs = 1000;

}  // namespace

void ShowNotFound(Console& con, int row, int col, std::string_view message, float delayFactor) {
  con.SetColors(kDialogInputFg);
  con.MoveCursor(row, col);
  con.PrintText(message);
  con.LineEnd();
  con.Tone(kToneHz, kToneTicks);
  Pause(con, delayFactor, kPauseMs);
}

}  // namespace ravelo
