#include "records/search_index_renew.h"

#include <string>

#include "console/console.h"
#include "records/entry.h"
#include "records/search_index.h"
#include "records/search_keys_file.h"
#include "ui/layout.h"
#include "ui/palette.h"

namespace ravelo {

namespace {

// Said only where the build takes long enough to be seen.
constexpr int64_t kSayFrom = 1 << 16;
constexpr const char* kMakingIndex = "Making RAVELO-D.IDX (the search index) from RAVELO-D.KEY...";

void CloseQuietly(Console& con, int number) {
  if (!con.IsOpen(number)) return;
  try {
    con.CloseFile(number);
  } catch (const ConsoleError&) {
  }
}

}  // namespace

void RenewSearchIndex(Console& con) {
  SearchKeys keys(con);
  if (keys.Open() == KeysState::kUsable) RenewSearchIndex(con, keys);
}

void RenewSearchIndex(Console& con, SearchKeys& keys) {
  if (keys.Indexed()) return;
  // Built only where it will keep its name and be taken as the record file's: a build that could
  // not be committed (a folder that cannot be written, another user's file in a shared folder
  // holding the name) would be spent again at every start. The searches read every record.
  try {
    con.RemoveLeftovers(kIndexFileName);
    if (!con.MayReplace(kIndexFileName)) return;
    con.OpenTempRecordFile(kIndexFileName, kIndexBuildFile, 1);
    if (con.BuildsElsewhere(kIndexBuildFile) || !con.SameMaker(kIndexBuildFile, kRecordFile)) {
      CloseQuietly(con, kIndexBuildFile);
      return;
    }
  } catch (const ConsoleError&) {
    CloseQuietly(con, kIndexBuildFile);
    return;
  }
  if (keys.Lines() >= kSayFrom) {
    con.SetColors(kImportBusyFg);
    con.PrintLine(kMakingIndex);
    con.Present();
  }
  try {
    SearchIndexWriter writer(con);
    std::string k;
    for (int64_t n = 1; n <= keys.Lines(); ++n) {
      // Keys cut short since they were opened: no index of them.
      if (!keys.Keys(n, k)) {
        CloseQuietly(con, kIndexBuildFile);
        return;
      }
      // The entry marks from the records the keys were made from.
      con.ReadRecord(kRecordFile, n);
      if (con.AtEndOfFile(kRecordFile)) {
        CloseQuietly(con, kIndexBuildFile);
        return;
      }
      writer.Add(k, StartsEntry(con.RecordBuffer(kRecordFile)));
    }
    writer.Finish(*con.Stamp(kRecordFile));
    // Kept open: should the folder refuse the name after all, the index still serves the run.
    con.CommitFile(kIndexBuildFile, kIndexFile);
  } catch (const ConsoleError&) {
    // A full disk, say: the unnamed file goes, and the searches read every record.
    CloseQuietly(con, kIndexBuildFile);
  }
}

}  // namespace ravelo
