#include "search/view_search.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include "charset/fold.h"
#include "charset/search_keys.h"
#include "console/console.h"
#include "records/key_query.h"
#include "records/search_keys_file.h"
#include "search/block_scan.h"
#include "search/dialog_texts.h"
#include "search/entry_place.h"
#include "search/scan_watch.h"
#include "ui/layout.h"
#include "ui/not_found.h"

namespace ravelo {

namespace {

// Records read between looks at the watch: it looks at the clock, which costs more than a record.
constexpr int64_t kLookEvery = 64;

class Looks {
 public:
  explicit Looks(ScanWatch& watch) : watch_(watch) {}
  void Next() {
    if (++count_ % kLookEvery == 0 && watch_.Stopped()) throw ScanStopped{};
  }

 private:
  ScanWatch& watch_;
  int64_t count_ = 0;
};

// Every record shown from `from` up to `last`, in order, until take says stop.
void VisitRecords(const FilteredView& view, int64_t from, int64_t last, Looks& looks,
                  const std::function<bool(int64_t)>& take) {
  view.VisitFrom(from, [&](const Entry& e) {
    for (int64_t n = std::max(e.first, from); n < e.end; ++n) {
      if (n > last) return false;
      looks.Next();
      if (take(n)) return false;
    }
    return true;
  });
}

// The first record shown at or after `record`; INT64_MAX when none is.
int64_t FirstShownFrom(const FilteredView& view, int64_t record) {
  int64_t shown = INT64_MAX;
  view.VisitFrom(record, [&](const Entry& e) {
    shown = std::max(e.first, record);
    return false;
  });
  return shown;
}

// The records shown that hold a text, found in order. On the search keys, the keys' own search
// (with the index behind it) finds the next hit anywhere, and a hit outside the view sends it on
// to the next entry shown: a text that few lines hold costs what it costs in the whole directory,
// and the hits between two entries shown are passed over at once. Without the keys, each record
// shown is read and compared as the whole directory's search compares it.
class ShownHits {
 public:
  ShownHits(Console& con, const FilteredView& view, const Query& text, ScanWatch& watch)
      : con_(con), view_(view), keys_(con), folded_(text.Compared()), looks_(watch) {
    useKeys_ = keys_.Open() == KeysState::kUsable;
    if (useKeys_) query_ = MakeKeyQuery(text.Written());
  }

  // The first record shown from `from` up to `last` that holds the text; 0 when none does.
  int64_t First(int64_t from, int64_t last) {
    if (useKeys_) return FirstInKeys(from, last);
    int64_t found = 0;
    VisitRecords(view_, from, last, looks_, [&](int64_t n) {
      if (RecordHolds(n)) found = n;
      return found > 0;
    });
    return found;
  }

 private:
  int64_t FirstInKeys(int64_t from, int64_t last) {
    const int64_t limit = std::min(last, keys_.Lines()) + 1;
    while (from < limit) {
      looks_.Next();
      const int64_t hit = keys_.NextHolding(from, limit, query_.folded, query_.asWritten);
      if (hit >= limit) return 0;
      const int64_t shown = FirstShownFrom(view_, hit);
      if (shown == hit) return hit;
      from = shown;
    }
    return 0;
  }

  bool RecordHolds(int64_t n) {
    con_.ReadRecord(kRecordFile, n);
    if (con_.AtEndOfFile(kRecordFile)) return false;  // the file was cut short since
    FoldInto(con_.RecordBuffer(kRecordFile), buffer_);
    return HoldsFolded(buffer_, folded_);
  }

  Console& con_;
  const FilteredView& view_;
  SearchKeys keys_;
  bool useKeys_ = false;
  KeyQuery query_;
  std::string folded_, buffer_;
  Looks looks_;
};

}  // namespace

ViewMove NextTextInView(Console& con, const FilteredView& view, const Query& text, int64_t after,
                        ScanWatch& watch) {
  if (!CanMatch(text.Compared())) return std::nullopt;
  ShownHits hits(con, view, text, watch);
  int64_t found = hits.First(after + 1, INT64_MAX);
  if (found == 0 && after >= 1) found = hits.First(1, after);
  if (found == 0) return std::nullopt;
  return found;
}

int64_t PreviousTextInView(Console& con, const FilteredView& view, const Query& text, int64_t from,
                           ScanWatch& watch) {
  if (!CanMatch(text.Compared())) return 0;
  ShownHits hits(con, view, text, watch);
  int64_t before = 0, after = 0;
  for (int64_t n = hits.First(1, INT64_MAX); n > 0; n = hits.First(n + 1, INT64_MAX))
    (n < from ? before : after) = n;
  return before > 0 ? before : after;
}

EntryFound NextEntryInView(Console& con, const FilteredView& view, const EntryMatcher& test,
                           int64_t after, ScanWatch& watch) {
  EntryPlacer placer(con, test);
  Looks looks(watch);
  EntryFound found;
  auto passes = [&](const Entry& e) { return placer.Passes(e, found, [&] { looks.Next(); }); };
  // The block before the first "NAME:" record, when the view shows it.
  const bool header = !StartsEntryAt(con, 1);
  auto run = [&](int64_t from, int64_t lastFirst) {
    view.VisitFrom(from, [&](const Entry& e) {
      if (e.first > lastFirst) return false;
      if (e.first < from || (e.first == 1 && header)) return true;
      return !passes(e);
    });
  };
  run(after + 1, INT64_MAX);
  if (found.entry.Empty()) run(1, after);
  return found;
}

EntryFound PreviousEntryInView(Console& con, const FilteredView& view, const EntryMatcher& test,
                               int64_t from, ScanWatch& watch) {
  EntryPlacer placer(con, test);
  Looks looks(watch);
  EntryFound before, after, found;
  view.VisitFrom(0, [&](const Entry& e) {
    if (placer.Passes(e, found, [&] { looks.Next(); })) (e.first < from ? before : after) = found;
    return true;
  });
  return before.entry.Empty() ? after : before;
}

ViewMove EntryScanInView(Console& con, const PopupPanel& panel, SearchWithin& within,
                         int64_t bottomLine, float delayFactor, const EntryMatcher& test) {
  within.foundFirst = 0;
  ScanWatch watch(con, FaceRow(panel.geometry, 1), panel.geometry.left, kSearchingNotice);
  EntryFound found;
  try {
    found = NextEntryInView(con, within.view, test, bottomLine, watch);
  } catch (const ScanStopped&) {
    con.ReadRecord(kRecordFile, bottomLine);  // Esc: the view stays, without a message
    ClosePanel(con, panel);
    return std::nullopt;
  }
  if (found.entry.Empty()) {
    con.ReadRecord(kRecordFile, bottomLine);
    ShowNotFound(con, FaceRow(panel.geometry, 1), panel.geometry.left, kTermsNotFound, delayFactor);
    ClosePanel(con, panel);
    return std::nullopt;
  }
  ClosePanel(con, panel);
  within.foundFirst = found.entry.first;
  con.ReadRecord(kRecordFile, found.entry.Last());
  return FoundBottomLine(found, ViewRows(con));
}

}  // namespace ravelo
