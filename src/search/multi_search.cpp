/*
 * Runs the multi-search dialog from the menu key to the start of the scan. Unless the last search
 * is being continued, MultiSearch draws the menu, waits for a key that chooses a mode and has
 * EnterTerms fill the AND and OR lists of the caller's search state. The mode and the terms must
 * be in place before the EntryMatcher is built from that state, since the matcher is what the scan
 * tests entries by.
 */
#include "search/multi_search.h"

#include <string_view>
#include <utility>

#include "console/console.h"
#include "console/keys.h"
#include "search/block_scan.h"
#include "search/dialog_texts.h"
#include "search/typed_query.h"
#include "search/view_search.h"
#include "ui/palette.h"
#include "ui/panel.h"

namespace ravelo {

namespace {

constexpr std::string_view kTitleTag = " Multi-SEARCH:";
constexpr int kTitleTail = 41;
constexpr std::string_view kAndPrompt = "AND: Enter text strings, end by <Enter> only";
constexpr std::string_view kOrPrompt = "OR: Enter text strings, end by <Enter> only";
// The tag's 14 characters and the 41 blanks after it fill the face's 55 columns (kFaceWidth, 54 +
// 1). A longer tag needs a tail shorter by as much.
static_assert(kTitleTag.size() + kTitleTail == 55);
static_assert(kAndPrompt.size() == 44 && kOrPrompt.size() == 43);

constexpr int kLeft = panels::kMultiSearch.left;
constexpr int kTitleRow = FaceRow(panels::kMultiSearch, 0);
constexpr int kModesRow = FaceRow(panels::kMultiSearch, 1);  // the modes, then busy or not found
constexpr int kPromptRow = FaceRow(panels::kMultiSearch, 2);
constexpr int kInputRow = FaceRow(panels::kMultiSearch, 3);
constexpr int kFaceWidth = panels::kMultiSearch.width + 1;
constexpr int kBusyCol = kLeft + 15;
// The low tone for a key that chooses no mode.
constexpr int kWrongKeyHz = 50;
constexpr double kWrongKeyTicks = 1;

// The menu row: the key letters and signs stand out from the red text around them.
struct ModeMenuPiece {
  std::string_view text;
  bool key;
};
// The highlighted pieces are the O, A, + and / that MenuMode takes beside the digits, so a key
// changed here must be changed there too.
constexpr ModeMenuPiece kModeMenu[] = {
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
  con.SetColors(kMultiTagColors.fg, kMultiTagColors.bg);
  con.MoveCursor(kTitleRow, kLeft);
  con.PrintText(kTitleTag);
  con.SetColors(kDialogPromptFg, kPanelFaceColors.bg);
  con.PrintText(std::string(kTitleTail, ' '));
  con.MoveCursor(kModesRow, kLeft);
  for (const ModeMenuPiece& p : kModeMenu) {
    con.SetColors(p.key ? kDialogKeyLetterFg : kDialogPromptFg);
    con.PrintText(p.text);
  }
  con.MoveCursor(kPromptRow, kLeft);
  con.PrintLine(kExitHint);
  con.MoveCursor(kInputRow, kLeft);
  con.PrintText(std::string(kFaceWidth, ' '));
  // Left in force for EnterTerms, which sets no colours of its own.
  con.SetColors(kDialogInputFg);
}

// The mode a menu key chooses, kNone for any other key.
SearchMode MenuMode(const std::string& key) {
  // An empty key or one of several bytes chooses nothing, so the switch need look only at the
  // first byte.
  if (key.size() != 1) return SearchMode::kNone;
  switch (key[0]) {
    case '1':
    case 'o':
    case 'O':
      return SearchMode::kOr;
    case '2':
    case 'a':
    case 'A':
      return SearchMode::kAnd;
    case '3':
    case '+':
      return SearchMode::kAndPlusOr;
    case '4':
    case '/':
      return SearchMode::kAndSlashOr;
    default:
      return SearchMode::kNone;
  }
}

// Up to 20 terms, one per line on the input row; an empty line ends the list early.
void EnterTerms(Console& con, std::string_view prompt, TermSet& terms) {
  con.MoveCursor(kPromptRow, kLeft);
  con.PrintText(prompt);
  // The OR prompt is shorter than the AND prompt it may replace: blank the rest of the face.
  con.PrintText(std::string(size_t(kFaceWidth) - prompt.size(), ' '));
  con.LineEnd();
  // Tested before a line is read, so the term that fills the list also ends it, without an empty
  // line.
  while (!terms.Full()) {
    con.MoveCursor(kInputRow, kLeft);
    con.PrintText(std::string(kFaceWidth, ' '));
    con.MoveCursor(kInputRow, kLeft);
    Query term = TypedQuery(con, con.ReadLine(""));
    if (term.Empty()) return;
    terms.Add(std::move(term));
  }
}

}  // namespace

ViewMove MultiSearch(Console& con, SearchState& search, int64_t bottomLine, ContinueSearch how,
                     float delayFactor, SearchWithin* within) {
  PopupPanel panel;
  OpenPanel(con, panel, panels::kMultiSearch);
  // Continuing keeps the mode and both term lists of the last search and shows the busy text where
  // the menu would be.
  if (how == ContinueSearch::kContinue) {
    con.SetColors(kMultiBusyColors.fg, kMultiBusyColors.bg);
    con.MoveCursor(kModesRow, kBusyCol);
    con.PrintLine(kMultiBusy);
    con.SetColors(kDialogInputFg, kPanelFaceColors.bg);
  } else {
    DrawMenu(con);
    for (;;) {
      std::string key;
      while (key.empty()) key = con.PollKey();
      // Tested before the lists are cleared, so that Enter as the first key leaves the last
      // search's terms as they were.
      if (key == key::kEnter) {
        ClosePanel(con, panel);
        return std::nullopt;
      }
      search.orTerms.Clear();
      search.andTerms.Clear();
      if (const SearchMode mode = MenuMode(key); mode != SearchMode::kNone) {
        search.mode = mode;
        break;
      }
      con.Tone(kWrongKeyHz, kWrongKeyTicks);
    }
    // Modes 3 and 4 ask for both lists, the AND terms first. In mode 3 an empty AND list counts as
    // found, so the OR terms alone decide.
    if (search.mode != SearchMode::kOr) EnterTerms(con, kAndPrompt, search.andTerms);
    if (search.mode != SearchMode::kAnd) EnterTerms(con, kOrPrompt, search.orTerms);
  }
  if (within)
    return EntryScanInView(con, panel, *within, bottomLine, delayFactor, EntryMatcher(search));
  // The panel is handed over still open, with the busy or input text on it.
  return BlockScan(con, panel, bottomLine, delayFactor, EntryMatcher(search));
}

}  // namespace ravelo
