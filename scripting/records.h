// The objects the scripting modules return, with the keys of pkbrle-cli's
// --json, built once for every language. `Tree` makes the language's objects:
//   typename Tree::Object, typename Tree::Array;
//   Object NewObject(); Array NewArray();
//   void Set(Object&, const char* key, V value); void Append(Array&, V value)
// for V a std::int64_t, bool, std::string, Object or Array.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/hex_text.h"
#include "codec/codec.h"
#include "mapcheck/map_element.h"
#include "mapcheck/map_record.h"
#include "mapcheck/map_walk.h"
#include "scripting/scripting.h"

namespace pkb::scripting {

// pkbrle-cli verify --json, without the file's name.
template <typename Tree>
typename Tree::Object VerdictOf(Tree& tree, std::optional<std::uint32_t> trailer, std::uint32_t checksum) {
  typename Tree::Object verdict = tree.NewObject();
  // With no trailer the verdict ends here holding nothing but "result", so a script has to look at
  // that key before it reads "trailer" or the others.
  if (!trailer) {
    tree.Set(verdict, "result", std::string("too short"));
    return verdict;
  }
  // The kind comes out of the trailer itself: a value that fits the checksum for neither kind
  // gives nothing, and that is what counts as a mismatch.
  const std::optional<PackedKind> kind = KindOfTrailer(*trailer, checksum);
  tree.Set(verdict, "result", std::string(kind ? "ok" : "mismatch"));
  if (kind) tree.Set(verdict, "kind", std::string(KindName(*kind)));
  // Widening from 32 unsigned bits to 64 signed ones keeps a high trailer positive: 0xFFFFFFFF
  // arrives as 4294967295, not as -1.
  tree.Set(verdict, "trailer", std::int64_t{*trailer});
  // A mismatch does not tell which kind the file was meant to be, so the trailers of both kinds
  // are given. "kind" and "expected" therefore never appear together.
  if (!kind) {
    typename Tree::Object expected = tree.NewObject();
    tree.Set(expected, "sv4", std::int64_t{TrailerFor(checksum, PackedKind::kSavedGame)});
    tree.Set(expected, "td4", std::int64_t{TrailerFor(checksum, PackedKind::kTrackDesign)});
    tree.Set(verdict, "expected", std::move(expected));
  }
  return verdict;
}

// One line of pkbrle-cli elements --json.
template <typename Tree>
typename Tree::Object ElementOf(Tree& tree, const MapElementRecord& record) {
  typename Tree::Object fields = tree.NewObject();
  // Fields in any other role are left out. The key is a temporary string that dies at the end of
  // the Set call, so a Tree must copy the key and not keep the pointer.
  for (const MapField& field : record.fields)
    if (field.role == FieldRole::kChecked) tree.Set(fields, std::string(field.name).c_str(), std::int64_t{field.value});
  typename Tree::Array faults = tree.NewArray();
  for (const std::string& fault : record.faults) tree.Append(faults, fault);
  typename Tree::Object element = tree.NewObject();
  tree.Set(element, "index", record.index);
  tree.Set(element, "offset", record.offset);
  tree.Set(element, "kind", MapElementKindWord(record.kind));
  tree.Set(element, "bytes", HexBytes(record.bytes));
  tree.Set(element, "fields", std::move(fields));
  // An element without faults still gets the key, with an empty array, so a script can loop over
  // it without a test.
  tree.Set(element, "faults", std::move(faults));
  return element;
}

// Every element of the list the image's first bytes hold.
template <typename Tree>
typename Tree::Array ElementsOf(Tree& tree, const ByteBuffer& image) {
  typename Tree::Array elements = tree.NewArray();
  // One record serves the whole loop: ElementOf has to finish building its objects before the next
  // read changes it.
  MapElementRecord record;
  const std::int64_t count = MapElementCount(image);
  for (std::int64_t index = 0; index < count; ++index) {
    ReadMapElementRecord(image, index, record);
    tree.Append(elements, ElementOf(tree, record));
  }
  return elements;
}

// pkbrle-cli inspect --json, and the report's twelve lines under "report".
template <typename Tree>
typename Tree::Object InspectionOf(Tree& tree, ByteBuffer& map) {
  std::vector<std::string> messages;
  // The walk hands over its faults through the callback while it runs. They are gathered as text
  // first and turned into objects once it has returned, in the order they came.
  const MapInspectionResult result = WalkMapElements(map, [&](const std::string& message) { messages.push_back(message); });
  typename Tree::Array faults = tree.NewArray();
  for (const std::string& message : messages) {
    typename Tree::Object fault = tree.NewObject();
    tree.Set(fault, "message", message);
    // The walk passes on text alone, so the offset is read back from the message's end; it is -1
    // where the message ends in no hex digits.
    tree.Set(fault, "offset", FaultOffset(message));
    tree.Append(faults, std::move(fault));
  }
  typename Tree::Object counts = tree.NewObject();
  tree.Set(counts, "elements", result.total_count);
  tree.Set(counts, "surface", result.surface_count);
  tree.Set(counts, "path", result.path_count);
  tree.Set(counts, "track", result.track_count);
  tree.Set(counts, "scenery", result.scenery_count);
  tree.Set(counts, "entry_exit", result.entry_exit_count);
  tree.Set(counts, "fence_wall", result.fence_wall_count);
  tree.Set(counts, "multi_tile_scenery", result.multi_tile_scenery_count);
  tree.Set(counts, "banner", result.banner_count);
  const SurfaceCell last = LastSurfaceCell(result);
  typename Tree::Array lines = tree.NewArray();
  for (const std::string& line : MapReportLines(result)) tree.Append(lines, line);
  typename Tree::Object report = tree.NewObject();
  // This tells how the walk ended and is not worked out from the list of faults, so a caller
  // should test "ok" and not whether "faults" is empty.
  tree.Set(report, "ok", result.end != WalkEnd::kFault);
  tree.Set(report, "faults", std::move(faults));
  tree.Set(report, "counts", std::move(counts));
  tree.Set(report, "end_offset", result.end_offset);
  tree.Set(report, "last_row", std::int64_t{last.row});
  tree.Set(report, "last_col", std::int64_t{last.column});
  tree.Set(report, "report", std::move(lines));
  return report;
}

// The image stays a number, 0 for the left and 1 for the right, widened from int because a Tree's
// Set is promised for std::int64_t and not for int.
template <typename Tree>
typename Tree::Object MatchOf(Tree& tree, const FileMatch& match) {
  typename Tree::Object object = tree.NewObject();
  tree.Set(object, "offset", match.offset);
  tree.Set(object, "file", std::int64_t{match.file});
  return object;
}

// The runs keep their order, and no runs give an empty array. "end" is the run's `last` passed on
// with nothing added, so it has to be read in the sense ByteRun gives it.
template <typename Tree>
typename Tree::Array RunsOf(Tree& tree, const std::vector<ByteRun>& runs) {
  typename Tree::Array array = tree.NewArray();
  for (const ByteRun& run : runs) {
    typename Tree::Object object = tree.NewObject();
    tree.Set(object, "start", run.first);
    tree.Set(object, "end", run.last);
    tree.Append(array, std::move(object));
  }
  return array;
}

}  // namespace pkb::scripting
