#include "search/scan_watch.h"

#include "console/console.h"
#include "console/keys.h"
#include "records/search_keys_file.h"

namespace ravelo {

namespace {

constexpr double kShowAfter = 0.1;   // seconds before a search says that it runs
constexpr double kLookEvery = 0.01;  // seconds between looks at the keyboard

}  // namespace

ScanWatch::ScanWatch(Console& con, int row, int col, std::string_view notice)
    : con_(con), row_(row), col_(col), notice_(notice), start_(con.MonotonicSeconds()) {}

void ScanWatch::ShowNotice() {
  // Where the search was, the cursor and the colours stay: only the notice's cells change.
  const int row = con_.CursorRow(), col = con_.CursorCol();
  const int fg = con_.Foreground(), bg = con_.Background();
  con_.SetColors(0);
  con_.MoveCursor(row_, col_);
  con_.PrintText(notice_);
  con_.SetColors(fg, bg);
  con_.MoveCursor(row, col);
  shown_ = true;
}

bool ScanWatch::Stopped() {
  const double now = con_.MonotonicSeconds();
  if (now - start_ < kShowAfter) return false;
  if (!shown_) ShowNotice();
  if (now < nextLook_) return false;
  nextLook_ = now + kLookEvery;
  for (std::string key = con_.KeyWaiting(); !key.empty(); key = con_.KeyWaiting())
    if (key == key::kEsc) return true;
  return false;
}

KeysWatched::KeysWatched(SearchKeys& keys, ScanWatch& watch) : keys_(keys) {
  keys_.Watch([&watch] {
    if (watch.Stopped()) throw ScanStopped{};
  });
}

KeysWatched::~KeysWatched() {
  keys_.Watch({});
}

}  // namespace ravelo
