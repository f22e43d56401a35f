// The record file "RAVELO-D.RND" and its import from "RAVELO-D.TXT".
#pragma once

#include "console/console.h"

namespace ravelo {

inline constexpr int kRecordLength = 80;
inline constexpr int kRecordFile = 1;
inline constexpr const char* kRecordFileName = "RAVELO-D.RND";
inline constexpr const char* kSourceFileName = "RAVELO-D.TXT";

enum class ImportResult { kReady, kNoText };

// Opens the record file as file 1 and builds it when empty. kNoText: the tone and the message
// have been given and the program is to end.
ImportResult OpenRecordFileForStart(Console& con);

// Runs with file 1 open and empty; on kReady file 1 is open on the built file.
ImportResult BuildRecordFile(Console& con);

}  // namespace ravelo
