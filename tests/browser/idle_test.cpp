#include <gtest/gtest.h>

#include <vector>

#include "browser/browser.h"
#include "console/keys.h"
#include "support/screen_helpers.h"

namespace ravelo {
namespace {

// While the browser waits for a key, its polls sleep until the clock's next moment, except for
// the looks straight after something was drawn: at the start, the first view and the first clock
// and date go out together, with no sleep between them.
TEST(BrowserIdleTest, WaitingForAKeySleepsBetweenTicks) {
  test::HeadlessConsole h;
  std::string records;
  for (int i = 1; i <= 100; ++i) records += std::string(80, char('a' + i % 26));
  h.dir.Write("RAVELO-D.RND", records);
  TermSet orTerms, andTerms;
  h.keys.Keys({"", "", "", key::kDown, "", "", key::kEsc});
  Browser(h.con, 0.001f, orTerms, andTerms);
  using W = PollWait;
  const std::vector<W> want = {
      W::kNone,         // the first view was drawn
      W::kNone,         // the first clock and date: drawn at once, then looked at again
      W::kClockMoment,  // nothing changes now
      W::kClockMoment,  // Down comes
      W::kNone,         // its redraw
      W::kClockMoment,
      W::kClockMoment,  // Esc
  };
  EXPECT_EQ(h.keys.waits, want);
}

}  // namespace
}  // namespace ravelo
