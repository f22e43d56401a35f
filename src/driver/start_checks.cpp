/*
 * Turns what is found in the folder into one-line messages, each built afresh from its arguments
 * with no state kept between calls. The folder and its files are only looked at, never changed, so
 * an answer holds for the moment of the call. The folder's name goes through EscapedName where it
 * is shown, and through ShellWord where it becomes part of a command to be typed.
 */
#include "driver/start_checks.h"

#include <algorithm>

#include "charset/printable.h"
#include "driver/command_line.h"
#include "files/file_facts.h"
#include "records/record_file.h"
#include "records/search_index.h"
#include "records/search_keys_file.h"
#include "records/written_text.h"

namespace ravelo {

namespace {

std::string Where(const std::string& folder) {
  if (folder.empty()) return "the current folder";
  // Built by appending: GCC 12 warns falsely (-Wrestrict) of "'" + string + "'" when optimizing.
  std::string quoted = "'";
  quoted += EscapedName(folder);
  quoted += '\'';
  return quoted;
}

}  // namespace

std::string FolderError(const std::string& folder) {
  const std::string problem = FolderProblem(folder);
  if (problem.empty()) return {};
  return "cannot browse '" + EscapedName(folder) + "': " + problem;
}

std::string RebuildError(const std::string& folder) {
  const auto text = LookUpFile(folder, kSourceFileName);
  std::string problem;
  // The order matters: text may be dereferenced only once it is known to be there, and its size
  // counts only for a regular file. A problem still empty after the three tests means there is
  // text to import.
  if (!text)
    problem = std::string("there is no ") + kSourceFileName + " in " + Where(folder);
  else if (!text->regular)
    problem = std::string(kSourceFileName) + " in " + Where(folder) + " is not a file";
  else if (text->size == 0)
    problem = std::string(kSourceFileName) + " in " + Where(folder) + " is empty";
  if (problem.empty()) return {};
  std::string message = std::string("cannot rebuild ") + kRecordFileName + ": " + problem;
  // Only a record file that is there is kept.
  if (LookUpFile(folder, kRecordFileName))
    message += std::string("; ") + kRecordFileName + " is kept as it is";
  return message;
}

std::string HeldCompanionsNote(const std::vector<std::string>& names, const std::string& folder) {
  if (names.empty()) return {};
  auto held = [&](const char* name) { return std::ranges::find(names, name) != names.end(); };
  std::string list;
  // Each name but the first brings its separator with it: A, B and C give "A, B and C", two names
  // give "A and B".
  for (size_t i = 0; i < names.size(); ++i)
    list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  std::vector<std::string> costs;
  if (held(kWrittenFileName)) costs.push_back("names in other scripts are shown romanized");
  // One cost is named for the searches: when the keys file and the index are both held, the keys
  // file's stands for both.
  if (held(kKeysFileName))
    costs.push_back("the searches compare the romanized records, without the names' spellings");
  else if (held(kIndexFileName))
    costs.push_back("the searches read every record's keys, without the index");
  std::string what;
  for (size_t i = 0; i < costs.size(); ++i) what += (i == 0 ? "" : "; ") + costs[i];
  const bool one = names.size() == 1;
  return "another user's " + std::string(one ? "file holds the name " : "files hold the names ") +
         list + " in " + Where(folder) + ", which ravelo may not replace there: it does without " +
         (one ? "it" : "them") + " (" + what + ") until " + (one ? "that file is" : "they are") +
         " removed";
}

std::string StaleRecordFileNote(const std::string& folder, const std::string& program) {
  // The note needs both files present, regular and not empty, and the text strictly newer: with
  // equal times nothing is said.
  const auto records = LookUpFile(folder, kRecordFileName);
  const auto text = LookUpFile(folder, kSourceFileName);
  // An empty record file is built afresh at the next start anyway.
  if (!records || !text || !records->regular || !text->regular || records->size == 0 ||
      text->size == 0 || text->modifiedNs <= records->modifiedNs)
    return {};
  // Started by a path (./build/ravelo), that path runs it again; by a bare name, the same
  // search of PATH finds it.
  std::string command = (program.empty() ? "ravelo" : ShellWord(program)) + " --rebuild";
  // A folder that begins with a dash goes after "--", or the command would take it for an option.
  if (!folder.empty()) command += (folder[0] == '-' ? " -- " : " ") + ShellWord(folder);
  return std::string(kRecordFileName) + " is older than " + kSourceFileName +
         " and shows the directory without its changes; to use them, run: " + command;
}

}  // namespace ravelo
