#include "terminal/mouse_report.h"

#include <gtest/gtest.h>

#include "console/keys.h"
#include "terminal/terminal_keys.h"

namespace ravelo {
namespace {

using Kind = MouseEvent::Kind;

std::string X10(int button, int col, int row) {
  return std::string("\e[M") + char(32 + button) + char(32 + col) + char(32 + row);
}

// Each report is read whole: it gives its event or nothing, and the Down after it comes through.
TEST(MouseReport, ReportsBecomeEventsOrAreDroppedWhole) {
  struct Case {
    std::string bytes;
    std::optional<MouseEvent> want;
  };
  const Case cases[] = {
      {"\e[<64;10;5M", MouseEvent{Kind::kWheelUp, 5, 10}},
      {"\e[<65;1;1M", MouseEvent{Kind::kWheelDown, 1, 1}},
      {"\e[<69;3;4M", MouseEvent{Kind::kWheelDown, 4, 3}},  // with Shift
      {"\e[<81;3;4M", MouseEvent{Kind::kWheelDown, 4, 3}},  // with Ctrl
      {"\e[<0;12;24M", MouseEvent{Kind::kClick, 24, 12}},
      {"\e[<0;300;200M", MouseEvent{Kind::kClick, 200, 300}},  // outside is the backend's call
      {X10(64, 10, 5), MouseEvent{Kind::kWheelUp, 5, 10}},
      {X10(0, 1, 1), MouseEvent{Kind::kClick, 1, 1}},
      // Buttons and moves that are not used.
      {"\e[<0;12;24m", std::nullopt},  // a release
      {"\e[<4;12;24M", std::nullopt},  // Shift+click
      {"\e[<1;5;5M", std::nullopt},
      {"\e[<2;5;5M", std::nullopt},
      {"\e[<32;5;5M", std::nullopt},  // a drag
      {"\e[<66;5;5M", std::nullopt},  // the wheel tilted
      {"\e[<96;5;5M", std::nullopt},
      {X10(3, 5, 5), std::nullopt},  // the old form's release
      {X10(2, 5, 5), std::nullopt},
      // Malformed.
      {"\e[<64;10M", std::nullopt},
      {"\e[<64;;5M", std::nullopt},
      {"\e[<;10;5M", std::nullopt},
      {"\e[<64;10;5;7M", std::nullopt},
      {"\e[<64;0;5M", std::nullopt},
      {"\e[<64;10;0M", std::nullopt},
      {"\e[<64:1;10;5M", std::nullopt},
      {"\e[<64;10;5X", std::nullopt},
      {"\e[<64;10; 5M", std::nullopt},
      {"\e[<64;10;99999999999M", std::nullopt},
  };
  for (const Case& c : cases) {
    KeyParser p;
    p.AcceptMouse(true);
    p.Feed(c.bytes + "\e[B");
    const std::optional<std::string> first = p.Next(false);
    ASSERT_TRUE(first.has_value()) << c.bytes;
    EXPECT_EQ(*first, "") << c.bytes;
    EXPECT_EQ(p.TakeMouse(), c.want) << c.bytes;
    EXPECT_EQ(p.Next(false), key::kDown) << c.bytes;
    EXPECT_EQ(p.TakeMouse(), std::nullopt) << c.bytes;
    EXPECT_FALSE(p.Waiting()) << c.bytes;
  }
}

TEST(MouseReport, ACutOffReportLeavesNoTypedCharacters) {
  struct Case {
    std::string head, tail;
  };
  const Case cases[] = {
      {"\e[<", "65;10;5M"},
      {"\e[<65;1", "0;5M"},
      {"\e[<65;10;5", "M"},
  };
  for (const Case& c : cases) {
    KeyParser p;
    p.AcceptMouse(true);
    p.Feed(c.head);
    EXPECT_EQ(p.Next(false), std::nullopt) << c.head;  // may still grow
    EXPECT_EQ(p.Next(true), "") << c.head;             // the Esc delay ran out: dropped
    EXPECT_EQ(p.TakeMouse(), std::nullopt);
    p.Feed(c.tail + "x");
    EXPECT_EQ(p.Next(false), "x") << c.head << " then " << c.tail;
  }
  // The old form cut short: what came is dropped, and a control byte ends an SGR report.
  KeyParser p;
  p.AcceptMouse(true);
  p.Feed("\e[M`");
  EXPECT_EQ(p.Next(true), "");
  p.Feed("\e[<64;1\r");
  EXPECT_EQ(p.Next(false), "");
  EXPECT_EQ(p.Next(false), key::kEnter);
}

TEST(MouseReport, WithoutMouseModeReportsGiveNoEvents) {
  KeyParser p;
  p.Feed("\e[<64;10;5M\e[<0;12;24Mj");
  EXPECT_EQ(p.Next(false), "");
  EXPECT_EQ(p.TakeMouse(), std::nullopt);
  EXPECT_EQ(p.Next(false), "");
  EXPECT_EQ(p.TakeMouse(), std::nullopt);
  EXPECT_EQ(p.Next(false), "j");
}

}  // namespace
}  // namespace ravelo
