// The value of a leaf in an image: read, shown as text or JSON, compared with
// a typed value, and written from one. A text is read as ISO 8859-1 up to its
// first NUL (or its whole size without one).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "labels/leaf_layout.h"

namespace pkb {

using ImageBytes = std::span<const std::uint8_t>;

struct LeafValue {
  bool present = false;       // false when the leaf ends past the end of the image
  std::uint64_t pattern = 0;  // a scalar's, or its bits' for a bits label
  ImageBytes bytes;           // a text's up to its NUL, a bytes field's all

  friend bool operator==(const LeafValue& a, const LeafValue& b) {
    return a.present == b.present && a.pattern == b.pattern &&
           std::equal(a.bytes.begin(), a.bytes.end(), b.bytes.begin(), b.bytes.end());
  }
};

[[nodiscard]] LeafValue ReadLeaf(const Leaf& leaf, ImageBytes image);

// The name the label's enum gives the value; none when it names no such value.
[[nodiscard]] const EnumName* EnumNameOf(const Label& label, std::uint64_t pattern);

// "50000", "-3", "1.5", "1 (coaster)", "\"Park\"" (with \" \\ and \xHH for the
// bytes outside printable ASCII), "0A1B" (bytes), "(past the end)".
void AppendLeafText(std::string& out, const Leaf& leaf, const LeafValue& value);

// The value as JSON: a number, a string (a text; bytes as hex pairs), null
// past the end; a float that is no number as the string "nan", "inf" or "-inf".
void AppendLeafJsonValue(std::string& out, const Leaf& leaf, const LeafValue& value);

// {"offset": 4660, "name": "cash", "type": "u32", "value": 50000}, with "bits"
// for a bits label and "enum" where the value has a name.
void AppendLeafJson(std::string& out, const Leaf& leaf, std::string_view name, const LeafValue& value);

// Bytes to put at an offset of the image.
struct LeafEdit {
  std::int64_t offset = 0;
  std::vector<std::uint8_t> bytes;
};

// A typed value as the bytes that hold it, or why it cannot be written.
struct PlannedEdit {
  std::optional<LeafEdit> edit;
  std::string fault;  // "300 is out of range for u8 (0 to 255)", "... lies past the end ..."
  bool past_the_end = false;
};

// `typed` for the leaf: an enum name of its label, a number in its type's
// range (of its bits only for a bits label: the integer's other bits stay as
// the image has them), a text of at most its size (the rest filled with NULs;
// its characters must be ISO 8859-1), or exactly its size of hex pairs.
[[nodiscard]] PlannedEdit PlanLeafWrite(const Leaf& leaf, std::string_view typed, ImageBytes image);

// Whether the leaf holds `typed` (read as PlanLeafWrite reads it): nothing,
// with the fault, when `typed` cannot be a value of the leaf.
struct HeldValue {
  std::optional<bool> holds;
  std::string fault;
};
[[nodiscard]] HeldValue LeafHolds(const Leaf& leaf, std::string_view typed, ImageBytes image);

// The edit that writes `typed` to the leaf called `name`.
[[nodiscard]] PlannedEdit PlanNamedWrite(const LeafLayout& layout, std::string_view name, std::string_view typed,
                                         ImageBytes image);

}  // namespace pkb
