// The program's main sequence from the first cleared screen to the closing curtain.
#pragma once

#include <string>
#include <vector>

#include "files/service_error.h"
#include "records/record_file.h"

namespace ravelo {

class Console;

// kSkip: the screens the intro and the curtain end with, without their frames.
enum class Animations { kPlay, kSkip };

struct StartOptions {
  Rebuild rebuild = Rebuild::kWhenEmpty;
  Animations animations = Animations::kPlay;
  std::string folder;  // the FOLDER given, for the messages; empty for the current directory
  // Where given, gets the companions' names that another user's files hold, for the note said
  // once the terminal is the shell's again.
  std::vector<std::string>* heldCompanions = nullptr;
};

// The exit status of a run that had nothing to browse: no text to import, an empty one, or a
// record file without a record. A script that starts ravelo can tell it from Esc's 0.
inline constexpr int kNothingToBrowse = 1;

// Start-up, browsing and shut-down; returns the exit status.
int RunProgram(Console& con, const StartOptions& options = {});

// Shows a failed service's message and "Hit any key to return to system", then waits for a key.
void ShowFailure(Console& con, const ConsoleError& error);

}  // namespace ravelo
