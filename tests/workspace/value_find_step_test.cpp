// Find Value and the Find Next and Find Previous that follow it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bytes.h"
#include "workspace/workspace.h"

namespace pkb {
namespace {

using testing::BufferOf;
using testing::Bytes;

ValueQuery U16(const std::string& text) {
  return {*ReadValueRange(text, {2, false, ByteOrder::kLittle, false}).range, false};
}

// 1000 as u16 (E8 03) at 0x10 and 0x2F0 on the left and 0x120 on the right.
class ValueFindStep : public ::testing::Test {
 protected:
  ValueFindStep() {
    Bytes left(0x300, 0), right(0x300, 0);
    left[0x10] = left[0x2F0] = right[0x120] = 0xE8;
    left[0x11] = left[0x2F1] = right[0x121] = 0x03;
    workspace.Load(Pane::kLeft, BufferOf(left), "L.SV4");
    workspace.Load(Pane::kRight, BufferOf(right), "R.SV4");
  }

  Workspace workspace;
  std::vector<std::string> messages;
  MessageFn shown = [this](const std::string& text) { messages.push_back(text); };
};

TEST_F(ValueFindStep, FindNextAndPreviousGoThroughTheValuesMatchesFramedAtItsWidth) {
  EXPECT_EQ(workspace.FindValue(U16("1000"), shown), (ViewChange{true, 20}));
  EXPECT_TRUE(workspace.HasSearchPattern());
  EXPECT_EQ(workspace.LastMatch(), (ShownMatch{Pane::kLeft, 0x10, 2}));
  const struct {
    bool next;
    ViewChange change;
    ShownMatch match;
  } steps[] = {
      {true, {true, 375}, {Pane::kRight, 0x120, 2}},
      {true, {true, 979}, {Pane::kLeft, 0x2F0, 2}},
      {true, {}, {Pane::kLeft, 0x2F0, 2}},  // nothing after it: nothing moves
      {false, {true, 375}, {Pane::kRight, 0x120, 2}},
      {false, {true, 20}, {Pane::kLeft, 0x10, 2}},
      {false, {}, {Pane::kLeft, 0x10, 2}},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(step.next ? workspace.FindNext(shown) : workspace.FindPrevious(shown), step.change);
    EXPECT_EQ(workspace.LastMatch(), step.match);
  }
  EXPECT_EQ(messages, (std::vector<std::string>{"Search string not found.", "Search string not found."}));
}

TEST_F(ValueFindStep, StartsFromThePageAndGivesWayToTheNextPatternFind) {
  (void)workspace.MoveTo(0x100);
  EXPECT_EQ(workspace.FindValue(U16("999..1001"), shown), (ViewChange{true, 375}));
  EXPECT_EQ(workspace.LastMatch(), (ShownMatch{Pane::kRight, 0x120, 2}));
  EXPECT_EQ(workspace.FindValue(U16("7"), shown), ViewChange{});
  EXPECT_EQ(workspace.LastMatch(), std::nullopt);
  EXPECT_EQ(messages, (std::vector<std::string>{"Search string not found."}));
  // A pattern's Find ends the value's turn: Find Next looks for the pattern.
  (void)workspace.Find(Bytes{0x03}, shown);
  (void)workspace.FindNext(shown);
  EXPECT_EQ(workspace.LastMatch(), (ShownMatch{Pane::kLeft, 0x2F1, 1}));
}

}  // namespace
}  // namespace pkb
