#include "search/filter_dialog.h"

#include <malloc.h>

#include <algorithm>
#include <string_view>

#include "charset/cp437.h"
#include "console/console.h"
#include "files/service_error.h"
#include "search/dialog_texts.h"
#include "search/entry_find.h"
#include "search/scan_watch.h"
#include "ui/layout.h"
#include "ui/not_found.h"
#include "ui/palette.h"
#include "ui/panel.h"

namespace ravelo {

namespace {

constexpr std::string_view kTitle = " FILTER: Show only entries holding:                    ";
constexpr std::string_view kTitleTag = " FILTER:";
static_assert(kTitle.size() == 55);
constexpr size_t kFaceWidth = 55;
constexpr size_t kStatusWidth = 37;

constexpr PanelGeometry kPanel = panels::kSingleSearch;
constexpr int kLeft = kPanel.left;
constexpr int kTitleRow = FaceRow(kPanel, 0);
constexpr int kCountRow = FaceRow(kPanel, 1);
constexpr int kInputRow = FaceRow(kPanel, 2);

std::string Entries(int64_t n) {
  return n == 1 ? "1 entry" : std::to_string(n) + " entries";
}

void PrintCountRow(Console& con, std::string text) {
  text.resize(kFaceWidth, ' ');
  con.SetColors(kDialogPromptFg, kPanelFaceColors.bg);
  con.MoveCursor(kCountRow, kLeft);
  con.PrintText(text);
}

// A scan that failed and left the program able to go on: the record file changed under it, or
// an entry too long to test. Ctrl-C's break still ends the program.
bool CanGoOn(const ConsoleError& e) {
  return e.Message() != msg::kBreak;
}

// The words of text in rows of at most width characters; a word longer than a row is cut.
std::vector<std::string> Rows(std::string_view text, size_t width) {
  std::vector<std::string> rows(1);
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, std::min(end - at, width));
    if (!rows.back().empty() && rows.back().size() + 1 + word.size() > width) rows.emplace_back();
    if (!rows.back().empty()) rows.back() += ' ';
    rows.back() += word;
    at = end + 1;
  }
  return rows;
}

// What went wrong, on the count row: its first row of words, "..." where more would follow.
std::string CountFailure(std::string_view message) {
  constexpr size_t kIndent = 3;
  std::vector<std::string> rows = Rows(message, kFaceWidth - kIndent - 4);
  return std::string(kIndent, ' ') + rows[0] + (rows.size() > 1 ? " ..." : "");
}

// The count of what is typed, worked out between keys.
class CountWatch : public LineWatch {
 public:
  CountWatch(Console& con, const std::vector<std::string>& earlier,
             const std::vector<std::string>& earlierWritten)
      : con_(con), texts_(earlier), written_(earlierWritten) {
    texts_.emplace_back();
    written_.resize(texts_.size());
  }

  void Changed(const std::string& text) override { texts_.back() = text; }
  void ChangedAsWritten(const std::string& text) override {
    written_.back() = con_.TextFilesInUtf8() ? text : std::string();
  }

  bool Work() override {
    if (texts_.back().empty()) {
      PrintCountRow(con_, "   or <Enter> only for the whole directory");
      return false;
    }
    std::optional<int64_t> n;
    try {
      n = CountHolding(
          con_, texts_,
          [this]() {
            std::string key = con_.KeyWaiting();
            if (key.empty()) return false;
            con_.UnreadKey(std::move(key));
            return true;
          },
          written_);
    } catch (const ConsoleError& e) {
      if (!CanGoOn(e)) throw;
      // The prompt stays: the next key counts again, on the file as it is then.
      PrintCountRow(con_, CountFailure(e.Message()));
      return false;
    }
    if (!n) return true;  // a key came: it goes first, and the count starts again after it
    PrintCountRow(con_, "   " + (*n == 0 ? std::string("no entry") : Entries(*n)) +
                            (*n > 1 ? " hold it" : " holds it"));
    return false;
  }

 private:
  Console& con_;
  std::vector<std::string> texts_, written_;
};

EntryQuery QueryOf(const std::vector<std::string>& texts, const std::vector<std::string>& written) {
  EntryQuery q;
  q.all = texts;
  q.allWritten = written;
  return q;
}

}  // namespace

std::optional<int64_t> CountHolding(Console& con, const std::vector<std::string>& texts,
                                    const std::function<bool()>& stop,
                                    const std::vector<std::string>& written) {
  try {
    return FindEntries(
        con, QueryOf(texts, written), [](const Entry&) { return true; }, stop);
  } catch (const ScanStopped&) {
    return std::nullopt;
  }
}

FilteredView BuildFilteredView(Console& con, const std::vector<std::string>& texts,
                               const std::vector<std::string>& written) {
  FilteredView view;
  view.texts = texts;
  view.written = written;
  view.written.resize(texts.size());
  FindEntries(con, QueryOf(texts, view.written), [&](const Entry& e) {
    view.Add(e);
    return true;
  });
  view.Finish();
  // The lists' growth left freed blocks of up to as much again in the heap, which the allocator
  // keeps unless asked: a view of millions of lines should hold only what it shows.
  malloc_trim(0);
  return view;
}

bool FilterTextsWritten(const FilteredView& view) {
  return std::any_of(view.written.begin(), view.written.end(),
                     [](const std::string& w) { return !w.empty(); });
}

std::string FilterStatus(const FilteredView& view, bool asWritten) {
  std::string s = Entries(view.Entries()) + " holding ";
  for (size_t i = 0; i < view.texts.size(); ++i) {
    if (i > 0) s += " & ";
    if (!asWritten) {
      s += view.texts[i];
    } else if (i < view.written.size() && !view.written[i].empty()) {
      s += view.written[i];
    } else {
      for (char c : view.texts[i]) cp437::AppendUtf8(s, cp437::ToUnicode(uint8_t(c)));
    }
  }
  if (!asWritten) s.resize(kStatusWidth, ' ');
  return s;
}

FilterAnswer FilterDialog(Console& con, const std::vector<std::string>& earlier, float delayFactor,
                          FilteredView& view, const std::vector<std::string>& earlierWritten) {
  PopupPanel panel;
  OpenPanel(con, panel, kPanel);
  con.SetColors(kDialogPromptFg, kPanelFaceColors.bg);
  con.MoveCursor(kTitleRow, kLeft);
  con.PrintText(kTitle);
  con.SetColors(kSingleTagColors.fg, kSingleTagColors.bg);
  con.MoveCursor(kTitleRow, kLeft);
  con.PrintText(kTitleTag);
  PrintCountRow(con, "");
  con.SetColors(kDialogInputFg, kPanelFaceColors.bg);
  con.MoveCursor(kInputRow, kLeft);
  CountWatch watch(con, earlier, earlierWritten);
  const std::string text = con.ReadLine("", watch);
  FilterAnswer answer = FilterAnswer::kWhole;
  if (!text.empty()) {
    std::vector<std::string> texts = earlier, written = earlierWritten;
    written.resize(texts.size());
    texts.push_back(text);
    written.push_back(con.TextFilesInUtf8() ? con.LastLineAsWritten() : std::string());
    FilteredView made;
    std::string failure;
    try {
      made = BuildFilteredView(con, texts, written);
    } catch (const ConsoleError& e) {
      if (!CanGoOn(e)) throw;
      failure = e.Message();
    }
    if (!failure.empty()) {
      // Said on the count row and the input row, which the text no longer needs; the view stays.
      std::vector<std::string> rows = Rows(failure, kFaceWidth - 1);
      rows.resize(2);
      for (std::string& r : rows) r = " " + r + std::string(kFaceWidth - 1 - r.size(), ' ');
      con.SetColors(kDialogInputFg, kPanelFaceColors.bg);
      con.MoveCursor(kCountRow, kLeft);
      con.PrintText(rows[0]);
      ShowNotFound(con, kInputRow, kLeft, rows[1], delayFactor);
      answer = FilterAnswer::kNothing;
    } else if (made.Entries() == 0) {
      ShowNotFound(con, kCountRow, kLeft, kTextNotFound, delayFactor);
      answer = FilterAnswer::kNothing;
    } else {
      view = std::move(made);
      answer = FilterAnswer::kView;
    }
  }
  ClosePanel(con, panel);
  return answer;
}

}  // namespace ravelo
