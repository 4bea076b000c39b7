// The Python module `pkbrle`: the codec, the trailer check, the map-element
// records and inspection, and the pattern search and byte diff, over bytes-like
// objects. The keys of what it returns are those of pkbrle-cli's --json.
#include <Python.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/byte_buffer.h"
#include "base/errors.h"
#include "base/hex_text.h"
#include "base/large_pages.h"
#include "codec/codec.h"
#include "hexview/scans.h"
#include "mapcheck/map_element.h"
#include "mapcheck/map_element_table.h"
#include "mapcheck/map_record.h"
#include "mapcheck/map_walk.h"
#include "search/find.h"

namespace py = pybind11;

namespace pkb::python {

namespace {

// A bytes-like argument, held for as long as the call reads it.
class Input {
 public:
  explicit Input(const py::buffer& object) : info_(object.request()) {
    if (info_.ndim > 1 || (info_.ndim == 1 && info_.strides[0] != info_.itemsize))
      throw py::value_error("the bytes must be contiguous");
  }
  [[nodiscard]] const std::uint8_t* data() const { return static_cast<const std::uint8_t*>(info_.ptr); }
  [[nodiscard]] std::int64_t size() const { return static_cast<std::int64_t>(info_.size * info_.itemsize); }
  // The first `most` bytes (all of a shorter input) as the core's buffer.
  [[nodiscard]] ByteBuffer Buffer(std::int64_t most = INT64_MAX) const {
    return ByteBuffer(data(), std::min(size(), most));
  }

 private:
  py::buffer_info info_;
};

PackedKind KindOf(const std::string& text) {
  std::string kind = text;
  std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (kind == "td4") return PackedKind::kTrackDesign;
  if (kind == "sv4") return PackedKind::kSavedGame;
  throw py::value_error("invalid kind '" + text + "' (td4 or sv4)");
}

const char* KindWord(PackedKind kind) { return kind == PackedKind::kTrackDesign ? "td4" : "sv4"; }

// The bytes object a result is written into directly: `room` bytes, asked
// for by the codec (with the lock, which the codec's work runs without), and
// cut to the result's size after.
class Result {
 public:
  std::uint8_t* Allocate(std::int64_t room) {
    const py::gil_scoped_acquire locked;
    object_ = PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(room));
    if (!object_) throw std::bad_alloc();
    auto* data = reinterpret_cast<std::uint8_t*>(PyBytes_AS_STRING(object_));
    // As the core's own buffers: a fresh large block costs more to touch than to fill.
    AdviseLargePages(data, room);
    return data;
  }
  py::bytes Take(std::int64_t size) {
    if (_PyBytes_Resize(&object_, static_cast<Py_ssize_t>(size)) != 0) throw py::error_already_set();
    return py::reinterpret_steal<py::bytes>(std::exchange(object_, nullptr));
  }
  Result() = default;
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  ~Result() { Py_XDECREF(object_); }

 private:
  PyObject* object_ = nullptr;
};

py::bytes Decode(const py::buffer& data) {
  const Input packed(data);
  Result result;
  std::int64_t size = 0;
  {
    py::gil_scoped_release unlocked;
    size = DecodeIntoMemory(packed.data(), packed.size(), [&](std::int64_t room) { return result.Allocate(room); });
  }
  return result.Take(size);
}

py::bytes Encode(const py::buffer& image_data, const std::string& kind_word) {
  const Input image(image_data);
  const PackedKind kind = KindOf(kind_word);
  Result result;
  std::int64_t size = 0;
  {
    py::gil_scoped_release unlocked;
    size = EncodeIntoMemory(image.data(), image.size(), kind, [&](std::int64_t room) { return result.Allocate(room); });
  }
  return result.Take(size);
}

py::dict Verify(const py::buffer& data) {
  const Input packed(data);
  py::dict verdict;
  if (packed.size() < kTrailerSize) {
    verdict["result"] = "too short";
    return verdict;
  }
  std::uint32_t checksum = 0;
  {
    py::gil_scoped_release unlocked;
    checksum = ComputeChecksum(packed.data(), packed.size() - kTrailerSize);
  }
  const std::uint32_t trailer = LoadTrailer(packed.data() + packed.size() - kTrailerSize);
  const std::optional<PackedKind> kind = KindOfTrailer(trailer, checksum);
  verdict["result"] = kind ? "ok" : "mismatch";
  if (kind) verdict["kind"] = KindWord(*kind);
  verdict["trailer"] = trailer;
  if (!kind) {
    py::dict expected;
    expected["sv4"] = TrailerFor(checksum, PackedKind::kSavedGame);
    expected["td4"] = TrailerFor(checksum, PackedKind::kTrackDesign);
    verdict["expected"] = expected;
  }
  return verdict;
}

py::dict RecordDict(const MapElementRecord& record) {
  py::dict fields;
  for (const MapField& field : record.fields)
    if (field.role == FieldRole::kChecked) fields[py::str(field.name.data(), field.name.size())] = field.value;
  py::list faults;
  for (const std::string& fault : record.faults) faults.append(fault);
  py::dict element;
  element["index"] = record.index;
  element["offset"] = record.offset;
  element["kind"] = MapElementKindWord(record.kind);
  element["bytes"] = HexBytes(record.bytes);
  element["fields"] = fields;
  element["faults"] = faults;
  return element;
}

py::list Elements(const py::buffer& data) {
  const ByteBuffer image = Input(data).Buffer(kMapOffsetLimit);
  py::list elements;
  MapElementRecord record;
  const std::int64_t count = MapElementCount(image);
  for (std::int64_t index = 0; index < count; ++index) {
    ReadMapElementRecord(image, index, record);
    elements.append(RecordDict(record));
  }
  return elements;
}

// Writes one field of element `index` in place: only the field's bits
// change; a value the field cannot hold is refused in the window's words.
void SetField(const py::buffer& image_data, std::int64_t index, const std::string& name, int value) {
  const py::buffer_info info = image_data.request(true);
  auto* bytes = static_cast<std::uint8_t*>(info.ptr);
  const auto size = static_cast<std::int64_t>(info.size * info.itemsize);
  const ByteBuffer front(bytes, std::min(size, kMapOffsetLimit));
  if (index < 0 || index >= MapElementCount(front)) throw py::index_error("no map element " + std::to_string(index));
  const MapElementRecord record = ReadMapElementRecord(front, index);
  const MapField* field = record.Field(name);
  if (!field) throw py::key_error("a " + MapElementKindWord(record.kind) + " element has no field " + name);
  const std::optional<ElementBytes> written = WithFieldValue(record.bytes, *field, value);
  if (!written) throw py::value_error(FieldRangeText(*field));
  std::copy(written->begin(), written->end(), bytes + record.offset);
}

// A fault message ends with the address of the byte at fault, in hex.
std::int64_t FaultOffset(const std::string& message) {
  const std::size_t digits = message.find_last_not_of("0123456789ABCDEF") + 1;
  std::int64_t offset = -1;
  std::from_chars(message.data() + digits, message.data() + message.size(), offset, 16);
  return offset;
}

py::dict Inspect(const py::buffer& data) {
  ByteBuffer map = Input(data).Buffer(kMapOffsetLimit);
  std::vector<std::string> messages;
  const MapInspectionResult result = WalkMapElements(map, [&](const std::string& message) { messages.push_back(message); });
  py::list faults;
  for (const std::string& message : messages) {
    py::dict fault;
    fault["message"] = message;
    fault["offset"] = FaultOffset(message);
    faults.append(fault);
  }
  py::dict counts;
  counts["elements"] = result.total_count;
  counts["surface"] = result.surface_count;
  counts["path"] = result.path_count;
  counts["track"] = result.track_count;
  counts["scenery"] = result.scenery_count;
  counts["entry_exit"] = result.entry_exit_count;
  counts["fence_wall"] = result.fence_wall_count;
  counts["multi_tile_scenery"] = result.multi_tile_scenery_count;
  counts["banner"] = result.banner_count;
  const SurfaceCell last = LastSurfaceCell(result);
  py::dict report;
  report["ok"] = result.end != WalkEnd::kFault;
  report["faults"] = faults;
  report["counts"] = counts;
  report["end_offset"] = result.end_offset;
  report["last_row"] = last.row;
  report["last_col"] = last.column;
  py::list lines;
  for (const std::string& line : MapReportLines(result)) lines.append(line);
  report["report"] = lines;
  return report;
}

// Every match in one image from `start` on, windows overlapping.
std::vector<std::int64_t> MatchesIn(const ByteBuffer& image, const std::vector<std::uint8_t>& pattern,
                                    std::int64_t start, bool all) {
  std::vector<std::int64_t> offsets;
  for (std::optional<std::int64_t> at = FirstMatchInPane(image, pattern, start); at;
       at = FirstMatchInPane(image, pattern, *at + 1)) {
    offsets.push_back(*at);
    if (!all) break;
  }
  return offsets;
}

py::dict MatchDict(std::int64_t offset, int file) {
  py::dict match;
  match["offset"] = offset;
  match["file"] = file;
  return match;
}

// The left image's matches before the right one's at one offset, as the
// window's Find and pkbrle-cli find order them.
py::object Find(const py::bytes& pattern_bytes, const py::buffer& left_data, const std::optional<py::buffer>& right_data,
                std::int64_t start, bool all) {
  const std::string text = pattern_bytes;
  if (text.empty()) throw py::value_error("the pattern is empty");
  if (start < 0) throw py::value_error("start is negative");
  const std::vector<std::uint8_t> pattern(text.begin(), text.end());
  const ByteBuffer left = Input(left_data).Buffer();
  const ByteBuffer right = right_data ? Input(*right_data).Buffer() : ByteBuffer();
  std::vector<std::int64_t> in_left, in_right;
  {
    py::gil_scoped_release unlocked;
    in_left = MatchesIn(left, pattern, start, all);
    in_right = MatchesIn(right, pattern, start, all);
  }
  py::list matches;
  std::size_t l = 0, r = 0;
  while (l < in_left.size() || r < in_right.size()) {
    if (l < in_left.size() && (r == in_right.size() || in_left[l] <= in_right[r]))
      matches.append(MatchDict(in_left[l++], 0));
    else
      matches.append(MatchDict(in_right[r++], 1));
  }
  if (all) return matches;
  if (matches.empty()) return py::none();
  return matches[0];
}

py::list Diff(const py::buffer& a_data, const py::buffer& b_data) {
  const ByteBuffer a = Input(a_data).Buffer();
  const ByteBuffer b = Input(b_data).Buffer();
  std::vector<ByteRun> runs;
  {
    py::gil_scoped_release unlocked;
    ForEachDifferingRun(a, b, 0, std::min(a.size(), b.size()), [&](const ByteRun& run) {
      runs.push_back(run);
      return true;
    });
  }
  py::list result;
  for (const ByteRun& run : runs) {
    py::dict entry;
    entry["start"] = run.first;
    entry["end"] = run.last;
    result.append(entry);
  }
  return result;
}

}  // namespace

}  // namespace pkb::python

PYBIND11_MODULE(pkbrle, module) {
  using namespace pkb::python;
  module.doc() =
      "Packed track designs (TD4) and saved games (SV4): decode, encode, verify, map elements, find and diff.";
  py::register_exception_translator([](std::exception_ptr error) {
    try {
      if (error) std::rethrow_exception(error);
    } catch (const pkb::OutOfMemoryError&) {
      PyErr_SetString(PyExc_MemoryError, "out of memory");
    }
  });
  module.def("decode", &Decode, py::arg("data"),
             "The plain image of a packed file's bytes. Every byte sequence decodes: the trailer is not checked "
             "(see verify), and a literal that runs past the end is completed with copies of the last byte.");
  module.def("encode", &Encode, py::arg("image"), py::arg("kind") = "sv4",
             "The packed file of a plain image: packets, then the checksum trailer of kind 'sv4' (a saved game) "
             "or 'td4' (a track design).");
  module.def("verify", &Verify, py::arg("data"),
             "What a packed file's trailer says: result 'ok', 'mismatch' or 'too short', and kind, trailer and "
             "expected as pkbrle-cli verify --json gives them.");
  module.def("elements", &Elements, py::arg("image"),
             "Each element of a decoded saved game's map-element list: index, offset, kind, bytes (hex), fields "
             "and faults, as pkbrle-cli elements --json.");
  module.def("set_field", &SetField, py::arg("image"), py::arg("index"), py::arg("field"), py::arg("value"),
             "Writes field (a key of an element's 'fields', such as 'owner') of map element index into image, a "
             "writable buffer such as a bytearray: only the field's bits change. ValueError when the field cannot "
             "hold the value, KeyError when the element's kind has no such field.");
  module.def("inspect", &Inspect, py::arg("image"),
             "The map-element check of a decoded saved game: ok, faults, counts, end_offset, last_row, last_col "
             "as pkbrle-cli inspect --json, and the twelve report lines under 'report'.");
  module.def("find", &Find, py::arg("pattern"), py::arg("left"), py::arg("right") = py::none(), py::arg("start") = 0,
             py::arg("all") = false,
             "The first match of pattern at or after start in left or right ({'offset', 'file': 0 or 1}, the left "
             "one first at one offset), None when there is none; with all=True every match, in that order.");
  module.def("diff", &Diff, py::arg("a"), py::arg("b"),
             "The runs of differing bytes over the shorter length, each {'start', 'end'}, both ends included.");
}
