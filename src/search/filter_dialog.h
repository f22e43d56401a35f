// The filter prompt (&): "Show only entries holding:", with the number of entries that hold what
// is typed so far, and the filtered view it makes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "search/filtered_view.h"

namespace ravelo {

class Console;

// The entries that hold every text, tested as the multi-search tests an entry with AND terms;
// texts as typed. stop, when given, is asked now and then and ends the count early (nullopt).
std::optional<int64_t> CountHolding(Console& con, const std::vector<std::string>& texts,
                                    const std::function<bool()>& stop = {},
                                    const std::vector<std::string>& written = {});
// The view of those entries; it keeps the texts. written: the texts as written, as FilteredView
// keeps them (none: as typed).
FilteredView BuildFilteredView(Console& con, const std::vector<std::string>& texts,
                               const std::vector<std::string>& written = {});

// Whether the view's texts were typed in a UTF-8 locale, so that row 25 shows them as written.
bool FilterTextsWritten(const FilteredView& view);
// Row 25's status text for a view: how many entries, holding what. In code page 437, its 37
// characters; asWritten: in UTF-8, each text as written, whole (the status row cuts it by cells).
std::string FilterStatus(const FilteredView& view, bool asWritten = false);

enum class FilterAnswer {
  kWhole,    // no text given: back to the whole directory
  kNothing,  // no entry holds it, or the file failed the scan: its message was shown, the view
             // stays
  kView,     // view holds the entries that hold every earlier text and the new one
};

// Asks for a text in a panel, counting as it is typed the entries that hold it and every earlier
// text; then builds the view. The count never holds a key up: a key that comes while it runs
// stops it, and it starts again with the text the key made.
FilterAnswer FilterDialog(Console& con, const std::vector<std::string>& earlier, float delayFactor,
                          FilteredView& view, const std::vector<std::string>& earlierWritten = {});

}  // namespace ravelo
