// Two images compared by their labels: the leaves whose values differ, then
// the runs of differing bytes that those leaves do not account for.
#pragma once

#include <string>
#include <vector>

#include "hexview/scans.h"
#include "labels/leaf_values.h"

namespace pkb {

struct ChangedLeaf {
  Leaf leaf;
  std::string name;
  LeafValue first;  // in the first image (its bytes point into it)
  LeafValue second;
};

// In leaf order. A leaf past the end of one image and not of the other has
// changed; one past the end of both has not.
[[nodiscard]] std::vector<ChangedLeaf> ChangedLeaves(const LeafLayout& layout, ImageBytes first, ImageBytes second);

// Each run of bytes that differ in both images' common length and lie in no
// changed leaf, in offset order. A byte of a bits leaf counts as accounted
// for only when every bit that differs in it lies in a changed leaf's bits;
// the bytes after a text's NUL are no part of its value.
[[nodiscard]] std::vector<ByteRun> UnaccountedRuns(const std::vector<ChangedLeaf>& changed, ImageBytes first,
                                                   ImageBytes second);

}  // namespace pkb
