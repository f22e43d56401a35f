#include "search/single_search.h"

#include <string_view>

#include "driver/timing.h"
#include "search/case_fold.h"
#include "search/panel.h"
#include "search/search_colors.h"
#include "search/terms.h"

namespace ravelo {

namespace {

namespace sc = search_colors;

constexpr std::string_view kTitle = " SEARCH: Enter text string (line by line search only)  ";
constexpr std::string_view kTitleTag = " SEARCH:";
constexpr std::string_view kExitHint = "   or <Enter> only to EXIT                             ";
constexpr std::string_view kBusy = " SEARCHING... ";
constexpr std::string_view kNotFound = " text string not found...                              ";
static_assert(kTitle.size() == 55 && kExitHint.size() == 55 && kNotFound.size() == 55);
static_assert(kBusy.size() == 14);

constexpr int kLeft = panels::kSingleSearch.left;
constexpr int kBusyCol = 35;
constexpr int kNoText = -1;

void PrintAt(Console& con, int row, int col, std::string_view s) {
  con.MoveCursor(row, col);
  con.PrintText(s);
}

// Asks for a text; returns false when the user typed none.
bool AskForText(Console& con, std::string& searchText) {
  con.SetColors(sc::kPromptFg);
  PrintAt(con, 3, kLeft, kTitle);
  con.LineEnd();
  con.SetColors(sc::kSingleTagFg, sc::kSingleTagBg);
  PrintAt(con, 3, kLeft, kTitleTag);
  con.SetColors(sc::kPromptFg, sc::kFaceBg);
  PrintAt(con, 4, kLeft, kExitHint);
  con.LineEnd();
  con.SetColors(sc::kInputFg);
  con.MoveCursor(5, kLeft);
  searchText = Lower(con.ReadLine(""));
  if (searchText.empty()) {
    searchText = "@#$";
    return false;
  }
  return true;
}

// The records after bottomLine to the end, then the whole file once more. Returns the record
// number of the first hit and sets pos to its 1-based column, or returns kNoText.
int64_t FindText(Console& con, int fileNumber, std::string_view text, int64_t bottomLine,
                 int& pos) {
  std::string folded;
  folded.reserve(80);
  bool wrapped = false;
  for (int64_t n = bottomLine;;) {
    ++n;
    con.ReadRecord(fileNumber, n);
    FoldInto(con.RecordBuffer(fileNumber), folded);
    const size_t at = std::string_view(folded).find(text);
    if (at != std::string_view::npos) {
      pos = int(at) + 1;
      return n;
    }
    if (con.AtEndOfFile(fileNumber)) {
      if (wrapped) return kNoText;
      wrapped = true;
      n = 0;
    }
  }
}

}  // namespace

void SingleSearch(Console& con, int fileNumber, std::string& searchText, int32_t& bottomLine,
                  int continueSearch, int& foundAt, float delayFactor) {
  foundAt = 0;
  PopupPanel panel;
  OpenPanel(con, panel, panels::kSingleSearch);
  bool scan = true;
  if (continueSearch == 1) {
    con.SetColors(sc::kSingleTagFg, sc::kSingleTagBg);
    PrintAt(con, 4, kBusyCol, kBusy);
    con.LineEnd();
    con.SetColors(sc::kInputFg, sc::kFaceBg);
  } else {
    scan = AskForText(con, searchText);
  }
  if (scan) {
    searchText = Lower(searchText);
    int pos = 0;
    const int64_t hit = FindText(con, fileNumber, searchText, bottomLine, pos);
    if (hit == kNoText) {
      con.ReadRecord(fileNumber, bottomLine);
      con.SetColors(sc::kInputFg);
      PrintAt(con, 4, kLeft, kNotFound);
      con.LineEnd();
      con.Tone(50, 1);
      Pause(con, delayFactor, 1000);
    } else {
      // The view shows the text as the record spells it.
      searchText = con.RecordBuffer(fileNumber).substr(size_t(pos - 1), searchText.size());
      bottomLine = int32_t(hit);
      foundAt = pos;
    }
  }
  ClosePanel(con, panel);
}

}  // namespace ravelo
