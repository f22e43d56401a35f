// A search that runs long: after a tenth of a second it says that it runs, in its panel, and from
// then on Esc stops it. The scanner asks between blocks of records.
#pragma once

#include <string>
#include <string_view>

namespace ravelo {

class Console;
class SearchKeys;

// Thrown by the scanner when the watch says stop: the search ends without a find or a message.
struct ScanStopped {};

class ScanWatch {
 public:
  // The notice goes at row, col in black on the background in force, as the not-found message.
  ScanWatch(Console& con, int row, int col, std::string_view notice);
  // True once Esc has been pressed; other keys typed meanwhile are dropped, as a redraw drops
  // them.
  bool Stopped();

 private:
  void ShowNotice();

  Console& con_;
  const int row_, col_;
  const std::string notice_;
  const double start_;
  bool shown_ = false;
  double nextLook_ = 0;
};

// While it lives, the search keys ask the watch before each piece they read, and a stop throws
// ScanStopped out of their search.
class KeysWatched {
 public:
  KeysWatched(SearchKeys& keys, ScanWatch& watch);
  ~KeysWatched();
  KeysWatched(const KeysWatched&) = delete;
  KeysWatched& operator=(const KeysWatched&) = delete;

 private:
  SearchKeys& keys_;
};

// Texts of the notice, padded to the not-found message's width.
inline constexpr std::string_view kSearchingNotice =
    " searching... Esc stops the search                     ";
static_assert(kSearchingNotice.size() == 55);

}  // namespace ravelo
