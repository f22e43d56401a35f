// ravelo --find, --all, --any: the entries found printed on standard output, for scripts and
// pipes, without a terminal.
#pragma once

#include <string>

#include "driver/command_line.h"

namespace ravelo {

// Runs the search of cl (Action::kFind); returns the exit status as grep's: 0 when an entry was
// found, 1 when none was, 2 on a failure, whose line is on standard error.
// program: how the program was started, for the command that the note on a stale record file
// gives.
int RunFindCommand(const CommandLine& cl, const std::string& program = "ravelo");

}  // namespace ravelo
