// The record file "RAVELO-D.RND" and its import from "RAVELO-D.TXT".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/layout.h"

namespace ravelo {

class Console;

inline constexpr const char* kSourceFileName = "RAVELO-D.TXT";

// kNoText: there is no text file; kEmptyText: it holds nothing. Either way the message was given.
enum class ImportResult { kReady, kNoText, kEmptyText };

// When the start imports the text file: only into an empty record file, or always (the user
// asked for the record file to be built afresh from a changed text).
enum class Rebuild { kWhenEmpty, kAlways };

// Removes what killed imports left behind, opens the record file as file 1 and builds it when
// empty, or whatever it holds with kAlways.
// Otherwise the tone and the message have been given and the program is to end. folder: the
// FOLDER the user named, which the message names; empty for the current directory.
ImportResult RemoveLeftoversAndOpenRecordFile(Console& con, Rebuild rebuild = Rebuild::kWhenEmpty,
                                              std::string_view folder = {});

// Runs with file 1 open; on kReady file 1 is open on the built file, which took the old one's
// place in one step.
ImportResult BuildRecordFile(Console& con, std::string_view folder = {});

// The same import, committed only when it makes a record file of sameLength bytes where that is
// given; nullopt otherwise, its files left open and unnamed for the caller to close.
std::optional<ImportResult> BuildFromText(Console& con, std::string_view folder,
                                          std::optional<int64_t> sameLength);

// With file 1 open on a record file that holds records: when the text as written beside it is
// another record file's or damaged, or the search keys are missing or damaged (a record file made
// before they were), builds the record file and its companions again from the text, only where
// that is the text the record file was made from (no newer, as many lines) and the folder may be
// written; otherwise the records are browsed as they are, romanized. Then the index, as
// RenewSearchIndex does.
void RenewCompanions(Console& con, std::string_view folder = {});

// The names of the record file's companions (the text as written, the search keys, the index)
// that another user's files hold where ours cannot replace them (a sticky folder such as /tmp),
// in that order, which this run does without (an import of this start keeps those it made open,
// unnamed, for the run): no start imports again to make them.
std::vector<std::string> HeldCompanionNames(Console& con);

// The message for a missing text file, and for an empty one, naming folder when there is one.
std::string MissingTextMessage(std::string_view folder);
std::string EmptyTextMessage(std::string_view folder);

}  // namespace ravelo
