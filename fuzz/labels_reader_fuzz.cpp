// Any text read as a labels file: the JSON reader accepts what a second,
// independent JSON parser accepts (but for the keys given twice and the depth
// that ours refuses, and the numbers past a double that it refuses); a labels file read is written in one form that
// reads back to the same text; every leaf found by number is found again by its name at that number, and its value
// shows as text, JSON and .ksy without a fault.
#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/require.h"
#include "labels/json_reader.h"
#include "labels/ksy_export.h"
#include "labels/labels_file.h"
#include "labels/leaf_values.h"

namespace {

using pkb::fuzz::Require;

void CheckJson(std::string_view text) {
  const pkb::JsonReading ours = pkb::ReadJson(text);
  // The other parser takes a NUL byte for the end of the text.
  if (text.find('\0') != std::string_view::npos) return;
  const bool ours_only = ours.fault.message.find("given twice") != std::string::npos ||
                         ours.fault.message.find("nest more than") != std::string::npos;
  if (ours_only) return;
  try {
    const nlohmann::json parsed = nlohmann::json::parse(text);
    static_cast<void>(parsed);
    Require(ours.value.has_value(), "JSON the other parser accepts is accepted");
  } catch (const nlohmann::json::parse_error&) {
    Require(!ours.value.has_value(), "JSON the other parser refuses is refused");
  } catch (const nlohmann::json::out_of_range&) {
    // A number past the range of a double, which the other parser refuses and ours keeps as written.
  }
}

// Leaves spread over the whole count, at most this many of them.
constexpr std::int64_t kLeavesLooked = 64;

void CheckLeaves(const pkb::LeafLayout& layout, pkb::ImageBytes image) {
  const std::int64_t count = layout.LeafCount();
  if (count == 0) return;
  const std::int64_t step = std::max<std::int64_t>(1, count / kLeavesLooked);
  std::vector<std::int64_t> looked{count - 1};
  for (std::int64_t k = 0; k < kLeavesLooked && k < count; ++k) looked.push_back(k * step);
  for (const std::int64_t i : looked) {
    const std::string name = layout.LeafName(i);
    Require(layout.FindLeaf(name) == i, "a leaf's name finds it");
    const pkb::Leaf leaf = layout.LeafAt(i);
    Require(leaf.offset >= 0 && leaf.size() > 0, "a leaf has a place");
    const pkb::LeafValue value = pkb::ReadLeaf(leaf, image);
    std::string text, json;
    pkb::AppendLeafText(text, leaf, value);
    pkb::AppendLeafJson(json, leaf, name, value);
    Require(pkb::ReadJson(json).value.has_value(), "a leaf's JSON is JSON");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckJson(text);
  pkb::LabelsReading read = pkb::ReadLabels(text);
  if (!read.labels) {
    Require(read.fault.line >= 1 && !read.fault.message.empty(), "a fault has a line and a message");
    return 0;
  }
  const std::string written = pkb::WriteLabels(*read.labels);
  const pkb::LabelsReading again = pkb::ReadLabels(written);
  Require(again.labels.has_value(), "what is written reads");
  Require(pkb::WriteLabels(*again.labels) == written, "what is written reads back to the same text");
  (void)pkb::ExportKsy(*read.labels);
  Require(pkb::MergeLabels(*read.labels, *again.labels).conflicts.empty(), "a file merged with itself is itself");
  const pkb::LeafLayout layout(std::move(*read.labels));
  CheckLeaves(layout, {data, size});
  return 0;
}
