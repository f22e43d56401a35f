#include "search/multi_search.h"

#include <string_view>

#include "console/ascii.h"
#include "search/block_scan.h"
#include "ui/palette.h"
#include "ui/panel.h"

namespace ravelo {

namespace {

constexpr std::string_view kTitleTag = " Multi-SEARCH:";
constexpr int kTitleTail = 41;
constexpr std::string_view kExitHint = "   or <Enter> only to EXIT                             ";
constexpr std::string_view kBusy = " Multi-SEARCHING... ";
constexpr std::string_view kAndPrompt = "AND: Enter text strings, end by <Enter> only";
constexpr std::string_view kOrPrompt = "OR: Enter text strings, end by <Enter> only";
static_assert(kTitleTag.size() + kTitleTail == 55 && kExitHint.size() == 55);
static_assert(kBusy.size() == 20 && kAndPrompt.size() == 44 && kOrPrompt.size() == 43);

constexpr int kLeft = panels::kMultiSearch.left;
constexpr int kFaceWidth = panels::kMultiSearch.width + 1;
constexpr int kBusyCol = 25;

// The menu row: the key letters and signs stand out from the red text around them.
struct MenuPiece {
  std::string_view text;
  bool key;
};
constexpr MenuPiece kMenuRow[] = {
    {"Press: [1] = ", false},
    {"O", true},
    {"R, [2] = ", false},
    {"A", true},
    {"ND, [3] = AND", false},
    {"+", true},
    {"OR, [4] = AND", false},
    {"/", true},
    {"OR", false},
};

void DrawMenu(Console& con) {
  con.SetColors(MultiTagColors.fg, MultiTagColors.bg);
  con.MoveCursor(3, kLeft);
  con.PrintText(kTitleTag);
  con.SetColors(DialogPromptFg, PanelFaceColors.bg);
  con.PrintText(std::string(kTitleTail, ' '));
  con.MoveCursor(4, kLeft);
  for (const MenuPiece& p : kMenuRow) {
    con.SetColors(p.key ? DialogKeyLetterFg : DialogPromptFg);
    con.PrintText(p.text);
  }
  con.MoveCursor(5, kLeft);
  con.PrintLine(kExitHint);
  con.MoveCursor(6, kLeft);
  con.PrintText(std::string(kFaceWidth, ' '));
  con.SetColors(DialogInputFg);
}

// The mode a menu key chooses, 0 for any other key.
int MenuMode(const std::string& key) {
  if (key.size() != 1) return 0;
  switch (key[0]) {
    case '1':
    case 'o':
    case 'O':
      return 1;
    case '2':
    case 'a':
    case 'A':
      return 2;
    case '3':
    case '+':
      return 3;
    case '4':
    case '/':
      return 4;
    default:
      return 0;
  }
}

void ClearTerms(TermList& orTerms, TermList& andTerms, int& orCount, int& andCount) {
  for (int k = 1; k <= kMaxTerms; ++k) {
    orTerms[size_t(k)].clear();
    andTerms[size_t(k)].clear();
  }
  orCount = 0;
  andCount = 0;
}

// Up to 20 terms, one per line on row 6; an empty line ends the list early.
void EnterTerms(Console& con, std::string_view prompt, TermList& terms, int& count) {
  con.MoveCursor(5, kLeft);
  con.PrintText(prompt);
  // The OR prompt is shorter than the AND prompt it may replace: blank the rest of the face.
  con.PrintText(std::string(size_t(kFaceWidth) - prompt.size(), ' '));
  con.LineEnd();
  for (;;) {
    if (++count > kMaxTerms) {
      count = kMaxTerms;
      return;
    }
    con.MoveCursor(6, kLeft);
    con.PrintText(std::string(kFaceWidth, ' '));
    con.MoveCursor(6, kLeft);
    const std::string line = con.ReadLine("");
    terms[size_t(count)] = LowerAscii(line);
    if (line.empty()) {
      --count;
      return;
    }
  }
}

}  // namespace

void MultiSearch(Console& con, int fileNumber, int32_t& bottomLine, int continueSearch,
                 int& foundAt, float delayFactor, TermList& orTerms, TermList& andTerms,
                 int& searchMode, int& orCount, int& andCount) {
  foundAt = 0;
  PopupPanel panel;
  OpenPanel(con, panel, panels::kMultiSearch);
  if (continueSearch == 1) {
    con.SetColors(MultiBusyColors.fg, MultiBusyColors.bg);
    con.MoveCursor(4, kBusyCol);
    con.PrintLine(kBusy);
    con.SetColors(DialogInputFg, PanelFaceColors.bg);
  } else {
    DrawMenu(con);
    for (;;) {
      std::string key;
      while (key.empty()) key = con.PollKey();
      if (key == "\r") {
        ClosePanel(con, panel);
        return;
      }
      ClearTerms(orTerms, andTerms, orCount, andCount);
      if (const int mode = MenuMode(key)) {
        searchMode = mode;
        break;
      }
      con.Tone(50, 1);
    }
    if (searchMode != 1) EnterTerms(con, kAndPrompt, andTerms, andCount);
    if (searchMode != 2) EnterTerms(con, kOrPrompt, orTerms, orCount);
  }
  const EntryTest test(orTerms, orCount, andTerms, andCount, searchMode);
  BlockScan(con, fileNumber, panel, bottomLine, foundAt, delayFactor, test);
}

}  // namespace ravelo
