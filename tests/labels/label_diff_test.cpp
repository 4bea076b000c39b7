#include "labels/label_diff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "labels_test_support.h"

namespace pkb {
namespace {

using testing::LabelsOf;
using Bytes = std::vector<std::uint8_t>;

const std::string kLabels = R"({"pkbrle-labels": 1, "labels": [
  {"name": "money", "at": 1, "type": "u16be"},
  {"name": "mode", "at": 4, "type": "u8", "bits": [0, 3]},
  {"name": "name", "at": 6, "type": "text", "size": 4},
  {"name": "tail", "at": 10, "type": "u32"}]})";

TEST(LabelDiff, ListsChangedLeavesAndTheBytesTheyDoNotAccountFor) {
  const LeafLayout layout(LabelsOf(kLabels));
  //                 0  money     3  mode 5  name              10 11
  const Bytes first = {0, 0x01, 0x02, 7, 0x11, 0, 'a', 0, 'x', 'y', 0, 0, 1, 2};
  const Bytes second = {0, 0x01, 0x03, 8, 0x92, 0, 'a', 0, 'z', 'y', 0, 9};
  const std::vector<ChangedLeaf> changed = ChangedLeaves(layout, first, second);
  std::vector<std::string> names;
  for (const ChangedLeaf& change : changed) names.push_back(change.name);
  // mode's bits 0-3 go 1 -> 2; tail lies past the end of the second image.
  EXPECT_EQ(names, (std::vector<std::string>{"money", "mode", "tail"}));
  // Byte 3 is no label's; byte 4's bit 7 is outside mode's bits; byte 8 lies
  // after the text's NUL; byte 11 is tail's, which changed.
  EXPECT_EQ(UnaccountedRuns(changed, first, second), (std::vector<ByteRun>{{3, 4}, {8, 8}}));
}

TEST(LabelDiff, FindsNothingInEqualImages) {
  const LeafLayout layout(LabelsOf(kLabels));
  const Bytes image(8, 5);
  EXPECT_TRUE(ChangedLeaves(layout, image, image).empty());
  EXPECT_TRUE(UnaccountedRuns({}, image, image).empty());
}

TEST(LabelDiff, AccountsForABitsByteWhenAllItsChangedBitsAreLeaves) {
  const LeafLayout layout(LabelsOf(R"({"pkbrle-labels": 1, "labels": [
    {"name": "low", "at": 0, "type": "u16be", "bits": [0, 3]},
    {"name": "high", "at": 0, "type": "u16be", "bits": [12, 15]}]})"));
  const Bytes first = {0x00, 0x00, 0};
  const Bytes second = {0xF0, 0x0F, 1};
  const std::vector<ChangedLeaf> changed = ChangedLeaves(layout, first, second);
  EXPECT_EQ(changed.size(), 2u);
  EXPECT_EQ(UnaccountedRuns(changed, first, second), (std::vector<ByteRun>{{2, 2}}));
}

}  // namespace
}  // namespace pkb
