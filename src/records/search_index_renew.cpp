#include "records/search_index_renew.h"

#include <string>

#include "console/console.h"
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
  if (keys.Open() != KeysState::kUsable || keys.Indexed()) return;
  try {
    con.RemoveLeftovers(kIndexFileName);
    con.OpenTempRecordFile(kIndexFileName, kIndexBuildFile, 1);
  } catch (const ConsoleError&) {
    return;  // a folder that cannot be written: the searches read every record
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
      writer.Add(k);
    }
    writer.Finish(*con.Stamp(kRecordFile));
    con.CommitFile(kIndexBuildFile);
  } catch (const ConsoleError&) {
    // A full disk, say: the unnamed file goes, and the searches read every record.
    CloseQuietly(con, kIndexBuildFile);
  }
}

}  // namespace ravelo
