// An appended text file's lines written at once under the lock that two instances appending to
// one file hold in turn, and taken back when that fails.
#pragma once

#include <string>

#include "files/unique_fd.h"

namespace ravelo {

// fsync that tolerates files that cannot be synced (pipes, /dev/full and the like): 0 or the
// errno.
int SyncError(int fd);

// Writes out at once and closes fd. A regular file is locked for the append, so that another
// instance's entry never lands inside ours, and stays locked until a failure has taken back what
// it wrote. The fsync reports what the writes did, so a close after it has nothing left to report
// about our bytes. out is emptied; a failure throws, naming entry when our bytes had to stay.
void CloseAppend(UniqueFd fd, std::string& out, const std::string& entry, const char* where);

}  // namespace ravelo
