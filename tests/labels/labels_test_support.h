// The labels file of the examples: every kind of label, and a type of two fields.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "labels/labels_file.h"

namespace pkb::testing {

// Leaves are numbered in this order: the four single labels are 0 to 3, the counters 4 to 7, then
// two for each ride. A field's offset counts from the start of its element, so rides[1].price lies
// at 0x2000 + 16 + 2 = 0x2012.
inline const std::string kParkLabels = R"({"pkbrle-labels": 1, "kind": "sv4",
 "labels": [
   {"name": "cash", "at": "0x1234", "type": "u32", "comment": "money in the park"},
   {"name": "park_name", "at": "0x120", "type": "text", "size": 32},
   {"name": "weather", "at": "0x151", "type": "u8", "enum": {"0": "sunny", "1": "cloudy"}},
   {"name": "flags_mode", "at": "0x150", "type": "u8", "bits": [3, 5]},
   {"name": "counters", "at": "0x160", "type": "u16", "count": 4},
   {"name": "rides", "at": "0x2000", "type": "ride", "count": 255}],
 "types": {"ride": {"size": 16, "fields": [
   {"name": "kind", "at": 0, "type": "u8", "enum": {"1": "coaster"}},
   {"name": "price", "at": 2, "type": "u16"}]}}}
)";

inline LabelsFile LabelsOf(const std::string& text) {
  LabelsReading read = ReadLabels(text);
  // EXPECT rather than ASSERT, which needs a void function: a bad text is reported, and the caller
  // goes on with an empty LabelsFile.
  EXPECT_TRUE(read.labels) << read.fault.line << ": " << read.fault.message;
  return read.labels ? std::move(*read.labels) : LabelsFile{};
}

}  // namespace pkb::testing
