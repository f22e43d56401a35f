// The key loop against a pipe standing in for the terminal: what it reads, when it waits, and
// what it asks of the screen.
#include "terminal/terminal_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/keys.h"

namespace ravelo {
namespace {

// The screen side: counts what the loop asks of it, in a window whose screen stands at
// (top, left) + 1.
struct FakeScreen : InputScreen {
  int top = 0, left = 0;
  bool shown = true;
  int sends = 0, suspends = 0, redraws = 0;
  std::vector<std::pair<int, int>> clicks;
  std::function<void()> onSend;  // runs at each Send: the loop is about to sleep or return

  void Send() override {
    ++sends;
    if (onSend) onSend();
  }
  void Suspend() override { ++suspends; }
  void Redraw() override { ++redraws; }
  bool ToScreen(int& row, int& col) const override {
    row -= top;
    col -= left;
    return shown && row >= 1 && row <= kRows && col >= 1 && col <= kCols;
  }
  std::string ClickKey(int row, int col) override {
    clicks.emplace_back(row, col);
    return row == 24 ? key::kF1 : "";
  }
};

// What woke the loop, as the signal handlers would have left it.
Wakes g_wakes;
Wakes TakeTestWakes() {
  return std::exchange(g_wakes, Wakes{});
}

class TerminalInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe2(in_, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(wake_, O_CLOEXEC | O_NONBLOCK), 0);
    g_wakes = {};
  }
  void TearDown() override {
    for (int fd : {in_[0], in_[1], wake_[0], wake_[1]})
      if (fd >= 0) ::close(fd);
  }
  TerminalInput Make(bool mouse = false) {
    return TerminalInput(in_[0], wake_[0], TakeTestWakes, true, mouse);
  }
  void Type(const std::string& bytes) {
    ASSERT_EQ(::write(in_[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  void Wake(Wakes w) {
    g_wakes = w;
    const char b = 0;
    ASSERT_EQ(::write(wake_[1], &b, 1), 1);
  }
  // Every key the loop gives without sleeping, until it has none.
  std::vector<std::string> Keys(TerminalInput& input) {
    std::vector<std::string> got;
    for (std::string k; !(k = input.WaitKey(0, screen_)).empty();) got.push_back(k);
    return got;
  }

  int in_[2] = {-1, -1}, wake_[2] = {-1, -1};
  FakeScreen screen_;
};

using Strings = std::vector<std::string>;

TEST_F(TerminalInputTest, AWheelNotchMovesThreeLinesOnTheScreenOnly) {
  const struct {
    const char* report;
    Strings keys;
  } cases[] = {
      {"\e[<65;10;5M", {key::kDown, key::kDown, key::kDown}},
      {"\e[<64;10;5M", {key::kUp, key::kUp, key::kUp}},
      {"\e[<69;10;5M", {key::kDown, key::kDown, key::kDown}},  // with Shift
      {"\e[M`*%", {key::kUp, key::kUp, key::kUp}},             // the older form
      {"\e[<65;3;5M", {}},                                     // on the margin
      {"\e[<65;10;2M", {}},
      {"\e[<65;10;5m", {}},  // a release
  };
  screen_.top = 2;
  screen_.left = 5;
  TerminalInput input = Make(true);
  for (const auto& c : cases) {
    Type(c.report);
    EXPECT_EQ(Keys(input), c.keys) << testing::PrintToString(c.report);
  }
  // Without mouse reports asked for, the report is no key either.
  TerminalInput plain = Make(false);
  Type("\e[<65;10;5M");
  EXPECT_EQ(Keys(plain), Strings{});
}

TEST_F(TerminalInputTest, AClickActsAsTheKeyOfItsCell) {
  screen_.top = 1;
  screen_.left = 4;
  TerminalInput input = Make(true);
  Type("\e[<0;14;25M\e[<0;14;25m");
  EXPECT_EQ(Keys(input), Strings{key::kF1});
  Type("\e[<0;14;10M");
  EXPECT_EQ(Keys(input), Strings{});
  const std::vector<std::pair<int, int>> asked = {{24, 10}, {9, 10}};
  EXPECT_EQ(screen_.clicks, asked);
  // While the window is too small there is no screen to click on.
  screen_.shown = false;
  Type("\e[<0;14;25M\e[<65;14;25M");
  EXPECT_EQ(Keys(input), Strings{});
  EXPECT_EQ(screen_.clicks.size(), 2u);
}

TEST_F(TerminalInputTest, ALoneEscIsEscOnceTheDelayHasPassed) {
  TerminalInput input = Make();
  Type("\e");
  const double start = MonotonicNow();
  EXPECT_EQ(input.WaitKey(0, screen_), key::kEsc);
  const double took = MonotonicNow() - start;
  EXPECT_GE(took, 0.025);
  EXPECT_LT(took, 0.25) << "the delay is about 25 ms, not tmux's half second";
  EXPECT_GE(screen_.sends, 2) << "what was drawn goes out before the loop sleeps";
}

TEST_F(TerminalInputTest, ASequenceIsOneKeyWhetherItComesAtOnceOrInParts) {
  const struct {
    const char* first;
    const char* rest;  // sent when the loop goes to sleep on the first part; "" for none
    std::string key;
  } cases[] = {
      {"\e[B", "", key::kDown},       {"\e", "[A", key::kUp},    {"\e", "OB", key::kDown},
      {"\e[1;5", "F", key::kCtrlEnd}, {"\e[2", "1~", key::kF10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.first) + c.rest));
    TerminalInput input = Make();
    screen_.sends = 0;
    bool restSent = false;
    screen_.onSend = [&] {
      if (restSent || *c.rest == 0) return;
      restSent = true;
      Type(c.rest);
    };
    Type(c.first);
    EXPECT_EQ(input.WaitKey(0, screen_), c.key);
    // A whole sequence needs no wait: the one Send is the key's.
    if (*c.rest == 0) {
      EXPECT_EQ(screen_.sends, 1);
    }
    EXPECT_EQ(input.WaitKey(0, screen_), "");
  }
  screen_.onSend = nullptr;
}

TEST_F(TerminalInputTest, CtrlZSuspendsAndIsNoKey) {
  TerminalInput input = Make();
  Type("\x1aj");
  EXPECT_EQ(input.WaitKey(0, screen_), "j");
  EXPECT_EQ(screen_.suspends, 1);
  EXPECT_EQ(screen_.redraws, 0);
}

TEST_F(TerminalInputTest, SignalsWakeTheLoopAndAreActedOn) {
  const struct {
    Wakes wakes;
    int suspends, redraws;
  } cases[] = {
      {{.resized = true}, 0, 1},
      {{.continued = true}, 0, 1},
      {{.stopAsked = true}, 1, 0},
      // the stop draws everything again when the program goes on
      {{.resized = true, .stopAsked = true}, 1, 0},
  };
  for (const auto& c : cases) {
    TerminalInput input = Make();
    screen_.suspends = screen_.redraws = 0;
    Wake(c.wakes);
    // A long sleep ends at the wake-up; the key typed with it comes at once after.
    Type("q");
    EXPECT_EQ(input.WaitKey(5, screen_), "q");
    EXPECT_EQ(screen_.suspends, c.suspends);
    EXPECT_EQ(screen_.redraws, c.redraws);
  }
}

TEST_F(TerminalInputTest, FlushKeyboardDropsTheKeysThatCameBeforeTheNextLook) {
  TerminalInput input = Make();
  Type("abc\e[B");
  input.FlushKeyboard();
  EXPECT_EQ(input.WaitKey(0, screen_), "");
  Type("x");
  EXPECT_EQ(input.WaitKey(0, screen_), "x");
  // Half a sequence stays, so that its tail is not read as typed characters.
  Type("\e[2");
  input.FlushKeyboard();
  screen_.onSend = [&] { Type("1~"); };
  EXPECT_EQ(input.WaitKey(0, screen_), key::kF10);
  screen_.onSend = nullptr;
}

// Ctrl-Z among the keys a redraw or a long search drops still stops the program.
TEST_F(TerminalInputTest, CtrlZAmongTheDroppedKeysStillSuspends) {
  for (const std::string& typed : {std::string("ab\x1a\e[B"), std::string("\x1a")}) {
    TerminalInput input = Make();
    screen_.suspends = 0;
    Type(typed);
    input.FlushKeyboard();
    EXPECT_EQ(input.WaitKey(0, screen_), "") << typed;
    EXPECT_EQ(screen_.suspends, 1) << typed;
    // The program goes on with what comes after.
    Type("x");
    EXPECT_EQ(input.WaitKey(0, screen_), "x") << typed;
  }
}

TEST_F(TerminalInputTest, TheEndOfTheTerminalsInputEndsTheProgram) {
  TerminalInput input = Make();
  Type("k");
  ::close(in_[1]);
  in_[1] = -1;
  EXPECT_EQ(input.WaitKey(0, screen_), "k");
  EXPECT_THROW(input.WaitKey(1, screen_), TerminalLost);
}

}  // namespace
}  // namespace ravelo
