/*
 * Checks small decisions that can be tested without a window: which pane a dropped file goes to,
 * whether a find step has something to search for, and how the save question is worded. StepSearch
 * depends on an earlier Find in the same workspace, so its test steps both before and after one.
 */
#include "workspace/view_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bytes.h"
#include "workspace/pane_texts.h"

namespace pkb {
namespace {

using testing::BufferOf;
using testing::Bytes;

TEST(ViewRules, OneDroppedFileOpensWhereItFallsTwoOrMoreFillBothPanes) {
  using Targets = std::vector<DroppedFile>;
  EXPECT_EQ(DroppedFileTargets(Pane::kRight, 1), (Targets{{Pane::kRight, 0}}));
  EXPECT_EQ(DroppedFileTargets(Pane::kLeft, 1), (Targets{{Pane::kLeft, 0}}));
  for (const Pane onto : kBothPanes) {
    EXPECT_EQ(DroppedFileTargets(onto, 2), (Targets{{Pane::kLeft, 0}, {Pane::kRight, 1}}));
    EXPECT_EQ(DroppedFileTargets(onto, 5), (Targets{{Pane::kLeft, 0}, {Pane::kRight, 1}}));
    EXPECT_TRUE(DroppedFileTargets(onto, 0).empty());
  }
}

TEST(ViewRules, AStepBeforeAnyFindSearchesNothingAndAsksForFind) {
  Workspace workspace;
  Bytes left(0x300, 0);
  left[0x210] = 0x41;
  workspace.Load(Pane::kLeft, BufferOf(left), "L.SV4");
  std::vector<std::string> messages;
  const auto shown = [&](const std::string& text) { messages.push_back(text); };
  for (const SearchStep step : {SearchStep::kNext, SearchStep::kPrevious})
    EXPECT_EQ(StepSearch(workspace, step, shown), std::nullopt);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(workspace.ViewOffset(), 0);

  (void)workspace.Find(Bytes{0x41}, shown);
  messages.clear();
  // A result that is set means that a search ran, even one that found nothing; std::nullopt stands
  // for having no pattern to search for.
  const std::optional<ViewChange> previous = StepSearch(workspace, SearchStep::kPrevious, shown);
  ASSERT_TRUE(previous);
  EXPECT_FALSE(previous->refresh_page);  // nothing before the match
  EXPECT_EQ(messages, std::vector<std::string>{"Search string not found."});
  EXPECT_TRUE(StepSearch(workspace, SearchStep::kNext, shown));
}

TEST(ViewRules, TheSaveQuestionNamesThePane) {
  Workspace workspace;
  EXPECT_EQ(SaveQuestionText(QuestionName(workspace.Document(Pane::kRight), Pane::kRight)),
            "Save changes to the right pane?");
  workspace.Load(Pane::kLeft, BufferOf(Bytes(4, 0)), "/saves/PARK.SV4");
  // With true as the last argument the pane follows the file name; a pane without a file is named
  // by its side alone.
  EXPECT_EQ(SaveQuestionText(QuestionName(workspace.Document(Pane::kLeft), Pane::kLeft, true)),
            "Save changes to PARK.SV4 (left pane)?");
}

}  // namespace
}  // namespace pkb
