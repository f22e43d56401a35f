// ravelo --find, --all, --any: the entries found printed on standard output, for scripts and
// pipes, without a terminal.
#pragma once

#include "driver/command_line.h"

namespace ravelo {

// Runs the search of cl (Action::kFind); returns the exit status as grep's: 0 when an entry was
// found, 1 when none was, 2 on a failure, whose line is on standard error.
int RunFindCommand(const CommandLine& cl);

}  // namespace ravelo
