/*
 * Answers a script's questions about byte images, map elements and labels with plain values, and
 * gives refusals as text for the binding to show. A search goes through each image on its own and
 * merges the offsets afterwards. A field write works on a copy of the element's bytes, which goes
 * back into the image after success alone. Labels are read into a layout first, and that layout
 * then serves both the listing of leaves and the lookup of names. Nothing is kept between calls.
 */
#include "scripting/scripting.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "labels/leaf_values.h"
#include "mapcheck/map_element.h"
#include "mapcheck/map_element_table.h"
#include "mapcheck/map_record.h"
#include "mapcheck/map_walk.h"
#include "search/find.h"

namespace pkb::scripting {

namespace {

std::vector<std::int64_t> MatchesIn(const ByteBuffer& image, std::span<const std::uint8_t> pattern, std::int64_t start,
                                    bool all) {
  std::vector<std::int64_t> offsets;
  // Going on one byte after a match, not one pattern length, finds overlapping matches: AA AA in
  // AA AA AA is found at 0 and 1. An empty pattern ends the loop at once, and a negative start
  // counts as 0.
  for (std::optional<std::int64_t> at = FirstMatchInPane(image, pattern, start); at;
       at = FirstMatchInPane(image, pattern, *at + 1)) {
    offsets.push_back(*at);
    if (!all) break;
  }
  return offsets;
}

}  // namespace

std::optional<PackedKind> KindOfWord(std::string_view word) {
  std::string lower(word);
  // The parameter is unsigned char because std::tolower is undefined for negative values, which a
  // plain char above 0x7F can be.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "td4") return PackedKind::kTrackDesign;
  if (lower == "sv4") return PackedKind::kSavedGame;
  return std::nullopt;
}

std::string InvalidKindText(std::string_view word) { return "invalid kind '" + std::string(word) + "' (td4 or sv4)"; }


std::vector<FileMatch> Matches(std::span<const std::uint8_t> pattern, const ByteBuffer& left, const ByteBuffer& right,
                               std::int64_t start, bool all) {
  const std::vector<std::int64_t> in_left = MatchesIn(left, pattern, start, all);
  const std::vector<std::int64_t> in_right = MatchesIn(right, pattern, start, all);
  std::vector<FileMatch> matches;
  std::size_t l = 0, r = 0;
  while (l < in_left.size() || r < in_right.size()) {
    // Merges two rising lists. The `<=` puts the left image first at a shared offset: left 4, 9
    // and right 4, 6 give 4 left, 4 right, 6 right, 9 left. The test for the end of `in_right`
    // must stay before the read of it.
    if (l < in_left.size() && (r == in_right.size() || in_left[l] <= in_right[r]))
      matches.push_back({in_left[l++], 0});
    else
      matches.push_back({in_right[r++], 1});
  }
  // Each image may have given its own first match, so two can be here; the lower one stays, or the
  // left one at the same offset.
  if (!all && matches.size() > 1) matches.resize(1);
  return matches;
}

std::vector<ByteRun> DifferingRuns(const ByteBuffer& a, const ByteBuffer& b) {
  std::vector<ByteRun> runs;
  // Bytes past the shorter image are not compared, so images that differ in length alone give no
  // runs.
  ForEachDifferingRun(a, b, 0, std::min(a.size(), b.size()), [&](const ByteRun& run) {
    runs.push_back(run);
    return true;
  });
  return runs;
}

// Any element the list can hold whose bytes lie inside the image: the
// list's own end is not walked for one field.
bool HoldsElement(std::int64_t image_size, std::int64_t index) {
  // The smaller of the two limits holds, and an element ending exactly on it still counts.
  return index >= 0 && MapElementOffset(index) + kMapElementBytes <= std::min(image_size, kMapOffsetLimit);
}

FieldWriteResult WriteElementField(ElementBytes& bytes, std::int64_t index, std::string_view name, int value) {
  MapElementRecord record;
  // Which names exist depends on the element's kind, so the record is filled from the bytes before
  // the name is looked up in it.
  FillMapElementRecord(record, index, bytes);
  const MapField* field = record.Field(name);
  if (!field)
    return {FieldWrite::kNoField, "a " + MapElementKindWord(record.kind) + " element has no field " + std::string(name)};
  const std::optional<ElementBytes> written = WithFieldValue(bytes, *field, value);
  if (!written) return {FieldWrite::kOutOfRange, FieldRangeText(*field)};
  // The caller's bytes change here and nowhere earlier, so both refusals above leave them as they
  // were.
  bytes = *written;
  return {};
}

FieldWriteResult NoElement(std::int64_t index) { return {FieldWrite::kNoElement, "no map element " + std::to_string(index)}; }

FieldWriteResult WriteField(std::span<std::uint8_t> image, std::int64_t index, std::string_view name, int value) {
  // This must come before the iterator is formed, as an index outside the image would put it out
  // of range.
  if (!HoldsElement(static_cast<std::int64_t>(image.size()), index)) return NoElement(index);
  const auto at = image.begin() + MapElementOffset(index);
  ElementBytes bytes;
  std::copy_n(at, bytes.size(), bytes.begin());
  FieldWriteResult result = WriteElementField(bytes, index, name, value);
  if (result.outcome == FieldWrite::kWritten) std::copy(bytes.begin(), bytes.end(), at);
  return result;
}

ScriptLabels ReadScriptLabels(std::string_view text) {
  LabelsReading reading = ReadLabels(text);
  // A null layout marks the failure, and `fault` is filled in that case alone.
  if (!reading.labels) return {nullptr, "line " + std::to_string(reading.fault.line) + ": " + reading.fault.message};
  return {std::make_unique<LeafLayout>(std::move(*reading.labels)), {}};
}

std::string LeavesJson(const LeafLayout& layout, std::span<const std::uint8_t> image) {
  std::string json = "[";
  for (std::int64_t index = 0; index < layout.LeafCount(); ++index) {
    if (index > 0) json += ',';
    const Leaf leaf = layout.LeafAt(index);
    AppendLeafJson(json, leaf, layout.LeafName(index), ReadLeaf(leaf, image));
  }
  return json + "]";
}

FoundValues FindValues(const LeafLayout& layout, const std::vector<std::pair<std::string, std::string>>& pairs) {
  FoundValues found;
  std::set<std::int64_t> named;
  for (const auto& [name, value] : pairs) {
    const std::optional<std::int64_t> leaf = layout.FindLeaf(name);
    // A refusal returns a fresh result, dropping the pairs already found, so a caller never gets
    // part of a list.
    if (!leaf) return {{}, "no label is called " + name};
    // Leaves are compared by index and not by name, so two names that lead to the same leaf also
    // count as set twice.
    if (!named.insert(*leaf).second) return {{}, name + " is set twice"};
    found.values.push_back({name, value, *leaf});
  }
  return found;
}

std::int64_t FaultOffset(std::string_view message) {
  // Finds where the closing run of upper-case hex digits starts: "at 0001F4" gives 500. If the
  // whole message is such digits, npos + 1 wraps to 0 and the run starts at the front.
  const std::size_t digits = message.find_last_not_of("0123456789ABCDEF") + 1;
  // std::from_chars leaves its target alone when it fails, so -1 remains when there are no digits
  // or the number does not fit.
  std::int64_t offset = -1;
  std::from_chars(message.data() + digits, message.data() + message.size(), offset, 16);
  return offset;
}

}  // namespace pkb::scripting
