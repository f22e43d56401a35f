#include "search/filter_dialog.h"

#include <algorithm>
#include <string_view>

#include "charset/cp437.h"
#include "console/console.h"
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
    const std::optional<int64_t> n = CountHolding(
        con_, texts_,
        [this]() {
          std::string key = con_.KeyWaiting();
          if (key.empty()) return false;
          con_.UnreadKey(std::move(key));
          return true;
        },
        written_);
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
    FilteredView made = BuildFilteredView(con, texts, written);
    if (made.Entries() == 0) {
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
