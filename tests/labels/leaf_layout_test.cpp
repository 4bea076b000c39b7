/*
 * Checks that a labels file is flattened into numbered leaves, the single values left once arrays
 * and nested types are opened up. A recorder collects what a full walk visits, and the same list
 * then has to come out of the lookups by number and by name. Names that stop short of a leaf, run
 * past one or spell an index differently must find nothing.
 */
#include "labels/leaf_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "labels_test_support.h"

namespace pkb {
namespace {

using testing::kParkLabels;
using testing::LabelsOf;

struct Visited {
  std::int64_t offset;
  std::string name;
  friend bool operator==(const Visited&, const Visited&) = default;
};

class Recorder : public LeafVisitor {
 public:
  // The name arrives as a view, so it is copied into a string that stays valid after the call.
  void Visit(const Leaf& leaf, std::string_view name) override { seen.push_back({leaf.offset, std::string(name)}); }
  std::vector<Visited> seen;
};

// Types within types, arrays of them, and a type of no fields.
const std::string kNested = R"({"pkbrle-labels": 1, "labels": [
  {"name": "first", "at": 100, "type": "u16"},
  {"name": "gap", "at": 0, "type": "empty", "count": 3},
  {"name": "grid", "at": "0x40", "type": "row", "count": 2},
  {"name": "last", "at": 7, "type": "text", "size": 3, "count": 2}],
 "types": {
  "row": {"size": 12, "fields": [{"name": "id", "at": 0, "type": "u8"},
                                 {"name": "cells", "at": 2, "type": "cell", "count": 2}]},
  "cell": {"size": 5, "fields": [{"name": "a", "at": 0, "type": "u8"}, {"name": "b", "at": 1, "type": "u32"}]},
  "empty": {"size": 1, "fields": []}}})";

// Offsets add up level by level: grid[1].cells[1].b is 0x40 + 12 + 2 + 5 + 1 = 0x54. The three
// elements of gap have no fields and so give no leaves, which leaves 1 + 2 * 5 + 2 = 13.
TEST(LeafLayout, NamesAndPlacesEveryLeafInTheFilesOrder) {
  const LeafLayout layout(LabelsOf(kNested));
  Recorder walked;
  layout.Walk(walked);
  const std::vector<Visited> expected = {
      {100, "first"},
      {0x40, "grid[0].id"},
      {0x42, "grid[0].cells[0].a"},
      {0x43, "grid[0].cells[0].b"},
      {0x47, "grid[0].cells[1].a"},
      {0x48, "grid[0].cells[1].b"},
      {0x4C, "grid[1].id"},
      {0x4E, "grid[1].cells[0].a"},
      {0x4F, "grid[1].cells[0].b"},
      {0x53, "grid[1].cells[1].a"},
      {0x54, "grid[1].cells[1].b"},
      {7, "last[0]"},
      {10, "last[1]"},
  };
  EXPECT_EQ(walked.seen, expected);
  // ASSERT, because the loop below indexes expected by leaf number.
  ASSERT_EQ(layout.LeafCount(), std::ssize(expected));
  // Each leaf by its number and by its name, without the walk.
  for (std::int64_t i = 0; i < layout.LeafCount(); ++i) {
    const auto& leaf = expected[static_cast<std::size_t>(i)];
    EXPECT_EQ(layout.LeafAt(i).offset, leaf.offset) << leaf.name;
    EXPECT_EQ(layout.LeafName(i), leaf.name);
    EXPECT_EQ(layout.FindLeaf(leaf.name), i) << leaf.name;
  }
  EXPECT_EQ(layout.LeafAt(3).label().type, "u32");
  EXPECT_EQ(layout.LeafAt(12).size(), 3);
}

TEST(LeafLayout, FindsNoLeafForANameThatIsNone) {
  const LeafLayout layout(LabelsOf(kNested));
  // An index has one spelling, plain decimal without sign or leading zero, and must be below the
  // count. A whole array or a whole element is no leaf either.
  for (const char* name : {"", "firs", "first[0]", "first.x", "grid", "grid[0]", "grid[2].id", "grid[0].cells[2].a",
                           "grid[0].id.x", "grid[00].id", "grid[-0].id", "grid[0x1].id", "grid[1]id", "grid[1.id",
                           "last", "last[1]x", "gap[0]", "grid[0].cells.a"})
    EXPECT_EQ(layout.FindLeaf(name), std::nullopt) << name;
}

TEST(LeafLayout, CountsLargeArraysWithoutBuildingThem) {
  const LeafLayout layout(LabelsOf(kParkLabels));
  EXPECT_EQ(layout.LeafCount(), 4 + 4 + 255 * 2);
  // Number 517 is the last of the 518 leaves: 8 before the rides, 508 for rides 0 to 253, then
  // kind and price of ride 254.
  EXPECT_EQ(layout.LeafName(4 + 4 + 2 * 254 + 1), "rides[254].price");
  EXPECT_EQ(layout.LeafAt(4 + 4 + 2 * 254 + 1).offset, 0x2000 + 16 * 254 + 2);
  EXPECT_EQ(layout.FindLeaf("rides[254].price"), 4 + 4 + 2 * 254 + 1);
  EXPECT_EQ(layout.FindLabel("rides"), 5u);
}

}  // namespace
}  // namespace pkb
