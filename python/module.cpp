// The Python module `pkbrle`: the codec, the trailer check, the map-element
// records and inspection, and the pattern search and byte diff, over bytes-like
// objects. The keys of what it returns are those of pkbrle-cli's --json.
#include <Python.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/byte_buffer.h"
#include "base/errors.h"
#include "base/large_pages.h"
#include "codec/codec.h"
#include "labels/recipe.h"
#include "mapcheck/map_walk.h"
#include "patch/patch_file.h"
#include "scripting/records.h"
#include "scripting/scripting.h"

namespace py = pybind11;

namespace pkb::python {

namespace {

const std::string kTool = "pkbrle python " PKBRLE_VERSION;

// A bytes-like argument, held for as long as the call reads it.
class Input {
 public:
  // The view is held until info_ is destroyed. Meanwhile an object such as a bytearray cannot be
  // resized, so the pointer stays valid even while the interpreter lock is released.
  explicit Input(const py::buffer& object) : info_(object.request()) {
    // A sliced view such as memoryview(data)[::2] has a stride of 2 for items of 1 byte, and
    // reading it as one block would take in the skipped bytes.
    if (info_.ndim > 1 || (info_.ndim == 1 && info_.strides[0] != info_.itemsize))
      throw py::value_error("the bytes must be contiguous");
  }
  [[nodiscard]] const std::uint8_t* data() const { return static_cast<const std::uint8_t*>(info_.ptr); }
  // The view counts items, not bytes: an array of five 4-byte integers is 20 bytes long.
  [[nodiscard]] std::int64_t size() const { return static_cast<std::int64_t>(info_.size * info_.itemsize); }
  // The first `most` bytes (all of a shorter input) as the core's buffer.
  [[nodiscard]] ByteBuffer Buffer(std::int64_t most = INT64_MAX) const {
    return ByteBuffer(data(), std::min(size(), most));
  }

 private:
  // Releasing the view needs the interpreter lock, so an Input must be destroyed outside any block
  // that has given the lock up.
  py::buffer_info info_;
};

// The objects of records.h as Python dicts and lists.
struct PythonTree {
  using Object = py::dict;
  using Array = py::list;
  // These members create and change Python objects, so a tree is used only where the lock is held;
  // the functions below build their results after their unlocked blocks.
  Object NewObject() { return py::dict(); }
  Array NewArray() { return py::list(); }
  template <typename Value>
  void Set(Object& object, const char* key, Value&& value) {
    object[key] = std::forward<Value>(value);
  }
  template <typename Value>
  void Append(Array& array, Value&& value) {
    array.append(std::forward<Value>(value));
  }
};

PackedKind KindOf(const std::string& word) {
  const std::optional<PackedKind> kind = scripting::KindOfWord(word);
  // An unknown word becomes a ValueError before any encoding starts.
  if (!kind) throw py::value_error(scripting::InvalidKindText(word));
  return *kind;
}

// The bytes object a result is written into directly: `room` bytes, asked
// for by the codec (with the lock, which the codec's work runs without), and
// cut to the result's size after.
class Result {
 public:
  Result() = default;
  // Two copies would each drop the same single reference.
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  // Frees the object when the codec throws between Allocate and Take; after Take the pointer is
  // null and nothing happens. Dropping a reference needs the lock, so a Result is declared ahead
  // of the unlocked block and outlives it.
  ~Result() { Py_XDECREF(object_); }

  std::uint8_t* Allocate(std::int64_t room) {
    // The codec calls this from inside the block that released the lock, and creating a Python
    // object needs it back. It is given up again on return.
    const py::gil_scoped_acquire locked;
    // A null source leaves the new object's bytes uninitialized. Bytes objects are otherwise
    // immutable; filling this one is allowed because no other code has a reference to it yet.
    object_ = PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(room));
    // Thrown as a C++ exception so that it unwinds through the codec; pybind11 turns
    // std::bad_alloc into MemoryError.
    if (!object_) throw std::bad_alloc();
    auto* data = reinterpret_cast<std::uint8_t*>(PyBytes_AS_STRING(object_));
    // As the core's own buffers: a fresh large block costs more to touch than to fill.
    AdviseLargePages(data, room);
    return data;
  }
  py::bytes Take(std::int64_t size) {
    // Resizing may move the object, so any pointer from Allocate is stale afterwards. On failure
    // Python frees the object and sets object_ to null, which leaves the destructor nothing to
    // drop.
    if (_PyBytes_Resize(&object_, static_cast<Py_ssize_t>(size)) != 0) throw py::error_already_set();
    // The reference passes to the returned object; clearing object_ keeps the destructor from
    // dropping it a second time.
    return py::reinterpret_steal<py::bytes>(std::exchange(object_, nullptr));
  }

 private:
  PyObject* object_ = nullptr;
};

py::bytes Decode(const py::buffer& data) {
  const Input packed(data);
  Result result;
  std::int64_t size = 0;
  {
    // The inner scope ends before Take, which works on a Python object and needs the lock again.
    py::gil_scoped_release unlocked;
    size = DecodeIntoMemory(packed.data(), packed.size(), [&](std::int64_t room) { return result.Allocate(room); });
  }
  return result.Take(size);
}

py::bytes Encode(const py::buffer& image_data, const std::string& kind_word) {
  const Input image(image_data);
  // Looked up while the lock is held and before any room is asked for, so a bad word costs no
  // work.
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
  PythonTree tree;
  // A shorter input has no whole trailer to load, and the length given to ComputeChecksum below
  // would be negative.
  if (packed.size() < kTrailerSize) return scripting::VerdictOf(tree, std::nullopt, 0);
  std::uint32_t checksum = 0;
  {
    py::gil_scoped_release unlocked;
    // The checksum covers everything ahead of the trailer, never the trailer itself.
    checksum = ComputeChecksum(packed.data(), packed.size() - kTrailerSize);
  }
  return scripting::VerdictOf(tree, LoadTrailer(packed.data() + packed.size() - kTrailerSize), checksum);
}

py::list Elements(const py::buffer& data) {
  PythonTree tree;
  // Bytes from kMapOffsetLimit on are left out, so a longer image gives the same list as its first
  // part.
  return scripting::ElementsOf(tree, Input(data).Buffer(kMapOffsetLimit));
}

py::dict Inspect(const py::buffer& data) {
  ByteBuffer map = Input(data).Buffer(kMapOffsetLimit);
  PythonTree tree;
  return scripting::InspectionOf(tree, map);
}

void SetField(const py::buffer& image_data, std::int64_t index, const std::string& name, int value) {
  // The argument asks for a writable view: a read-only object such as bytes raises BufferError
  // here, before anything is changed.
  const py::buffer_info info = image_data.request(true);
  // The span lies over the caller's own memory, so the write shows in the object passed in. The
  // view in info has to outlive it.
  const std::span image(static_cast<std::uint8_t*>(info.ptr), static_cast<std::size_t>(info.size * info.itemsize));
  const scripting::FieldWriteResult result = scripting::WriteField(image, index, name, value);
  // Each refusal gets its own Python exception, so a caller can tell a bad index from a missing
  // field or a value that does not fit.
  switch (result.outcome) {
    case scripting::FieldWrite::kWritten:
      return;
    case scripting::FieldWrite::kNoElement:
      throw py::index_error(result.text);
    case scripting::FieldWrite::kNoField:
      throw py::key_error(result.text);
    case scripting::FieldWrite::kOutOfRange:
      throw py::value_error(result.text);
  }
}

py::object Find(const py::bytes& pattern_bytes, const py::buffer& left_data, const std::optional<py::buffer>& right_data,
                std::int64_t start, bool all) {
  // A copy of the pattern, zero bytes included, so the search reads no Python object while the
  // lock is released.
  const std::string text = pattern_bytes;
  if (text.empty()) throw py::value_error("the pattern is empty");
  if (start < 0) throw py::value_error("start is negative");
  const ByteBuffer left = Input(left_data).Buffer();
  // Without a second file an empty buffer takes its place; the pattern has at least one byte, so
  // it cannot match there.
  const ByteBuffer right = right_data ? Input(*right_data).Buffer() : ByteBuffer();
  std::vector<scripting::FileMatch> matches;
  {
    py::gil_scoped_release unlocked;
    matches = scripting::Matches(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), left,
                                 right, start, all);
  }
  PythonTree tree;
  // Both branches are cast to py::object because the conditional needs one common type for None
  // and a dict.
  if (!all) return matches.empty() ? py::object(py::none()) : py::object(scripting::MatchOf(tree, matches.front()));
  py::list list;
  for (const scripting::FileMatch& match : matches) list.append(scripting::MatchOf(tree, match));
  return list;
}

py::list Diff(const py::buffer& a_data, const py::buffer& b_data) {
  const ByteBuffer a = Input(a_data).Buffer();
  const ByteBuffer b = Input(b_data).Buffer();
  std::vector<ByteRun> runs;
  {
    py::gil_scoped_release unlocked;
    // Works on plain C++ data alone, so the lock can be released; the Python list is made after it
    // is back.
    runs = scripting::DifferingRuns(a, b);
  }
  PythonTree tree;
  return scripting::RunsOf(tree, runs);
}

PatchFormat FormatOf(const std::string& word) {
  const std::optional<PatchFormat> format = FormatOfWord(word);
  if (!format) throw py::value_error("invalid format '" + word + "' (bps, ips or text)");
  return *format;
}

py::bytes BytesOf(const ByteBuffer& buffer) {
  // Python makes its own copy of the bytes, so the buffer may be destroyed once this returns.
  return py::bytes(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(buffer.size()));
}

py::bytes PatchCreate(const py::buffer& source, const py::buffer& target, const std::string& format_word, bool plain) {
  // Checked ahead of the buffers, so a bad format word fails before either file is taken in.
  const PatchFormat format = FormatOf(format_word);
  ByteBuffer from = Input(source).Buffer(), to = Input(target).Buffer();
  ByteBuffer patch;
  try {
    // Declared inside the try, so a throw destroys it and takes the lock back before the handler
    // runs. An exception other than PatchError passes on to pybind11's translators.
    py::gil_scoped_release unlocked;
    patch = CreateFilePatch(format, std::move(from), std::move(to), plain, kTool);
  } catch (const PatchError& error) {
    throw py::value_error(error.what());
  }
  return BytesOf(patch);
}

py::bytes PatchApply(const py::buffer& patch_data, const py::buffer& data, bool plain) {
  const ByteBuffer patch = Input(patch_data).Buffer();
  ByteBuffer file = Input(data).Buffer();
  PatchedFile patched;
  try {
    py::gil_scoped_release unlocked;
    patched = ApplyFilePatch(patch, std::move(file), plain);
  } catch (const PatchError& error) {
    // A wrong base and a broken patch both become ValueError; only the message tells them apart.
    throw py::value_error(error.what());
  }
  // The caller gets the bytes alone; packed_as and base_checked are not passed on.
  return BytesOf(patched.bytes);
}

scripting::ScriptLabels LabelsOf(const std::string& text) {
  scripting::ScriptLabels read = scripting::ReadScriptLabels(text);
  // A missing layout marks labels that could not be read. Past this check callers may use
  // read.layout without testing it.
  if (!read.layout) throw py::value_error(read.fault);
  return read;
}

py::list Labels(const std::string& labels_text, const py::buffer& image_data) {
  const scripting::ScriptLabels read = LabelsOf(labels_text);
  // Named, not a temporary, so that the view lasts as long as the span made from it below.
  const Input image(image_data);
  const std::string json =
      scripting::LeavesJson(*read.layout, std::span(image.data(), static_cast<std::size_t>(image.size())));
  // The values go through JSON text and Python's own json module, which gives plain dicts, lists,
  // numbers and strings without a conversion for each type here.
  return py::module_::import("json").attr("loads")(json);
}

std::vector<NamedValue> ValuesOf(const LeafLayout& layout, const py::dict& given) {
  std::vector<std::pair<std::string, std::string>> pairs;
  // Names and values are both turned into text as Python's str() does: {"cash": 5} gives the pair
  // "cash" and "5", and True gives "True".
  for (const auto& [name, value] : given) pairs.emplace_back(py::str(name), py::str(value));
  scripting::FoundValues found = scripting::FindValues(layout, pairs);
  if (!found.fault.empty()) throw py::key_error(found.fault);
  // A member of a local is not moved on return by itself; without std::move the vector would be
  // copied.
  return std::move(found.values);
}

py::bytes SetValues(const std::string& labels_text, const py::buffer& data, const py::dict& values,
                    const py::dict& expect) {
  const scripting::ScriptLabels read = LabelsOf(labels_text);
  // Names to set and to expect are both resolved before the file is taken in, so an unknown one
  // raises KeyError with no work done.
  const std::vector<NamedValue> sets = ValuesOf(*read.layout, values);
  const std::vector<NamedValue> expects = ValuesOf(*read.layout, expect);
  ByteBuffer file = Input(data).Buffer();
  RecipeResult changed;
  try {
    py::gil_scoped_release unlocked;
    changed = ApplyRecipe(*read.layout, sets, expects, std::move(file), "the file");
  } catch (const RecipeRefusal& refusal) {
    throw py::value_error(refusal.what());
  }
  if (!changed.not_held.empty()) {
    std::string text;
    // All expectations that failed are reported together: messages m1 and m2 give "m1; m2; nothing
    // written".
    for (const std::string& message : changed.not_held) text += (text.empty() ? "" : "; ") + message;
    throw py::value_error(text + "; nothing written");
  }
  return BytesOf(changed.bytes);
}

}  // namespace

}  // namespace pkb::python

// Runs once, when Python first imports the module. The name here must match the built file's name,
// and the py::arg names are the keywords callers write, so renaming one breaks their calls.
PYBIND11_MODULE(pkbrle, module) {
  using namespace pkb::python;
  module.doc() =
      "Packed track designs (TD4) and saved games (SV4): decode, encode, verify, map elements, find and diff.";
  py::register_exception_translator([](std::exception_ptr error) {
    try {
      // Rethrowing is how the type behind the pointer is found. An exception not caught here
      // leaves the lambda, and pybind11 then tries the next translator.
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
  // Changes image in place and returns None, unlike set_values, which returns new bytes.
  module.def("set_field", &SetField, py::arg("image"), py::arg("index"), py::arg("field"), py::arg("value"),
             "Writes field (a key of an element's 'fields', such as 'owner') of map element index into image, a "
             "writable buffer such as a bytearray: only the field's bits change. ValueError when the field cannot "
             "hold the value, KeyError when the element's kind has no such field.");
  module.def("inspect", &Inspect, py::arg("image"),
             "The map-element check of a decoded saved game: ok, faults, counts, end_offset, last_row, last_col "
             "as pkbrle-cli inspect --json, and the twelve report lines under 'report'.");
  // None for right reaches Find as an empty optional, by the conversions of pybind11/stl.h.
  module.def("find", &Find, py::arg("pattern"), py::arg("left"), py::arg("right") = py::none(), py::arg("start") = 0,
             py::arg("all") = false,
             "The first match of pattern at or after start in left or right ({'offset', 'file': 0 or 1}, the left "
             "one first at one offset), None when there is none; with all=True every match, in that order.");
  module.def("patch_create", &PatchCreate, py::arg("source"), py::arg("target"), py::arg("format") = "bps",
             py::arg("plain") = false,
             "The patch ('bps', 'ips' or 'text') that turns source into target; packed files are decoded first "
             "(unless plain), as pkbrle-cli patch create does. ValueError where IPS cannot reach a change.");
  module.def("patch_apply", &PatchApply, py::arg("patch"), py::arg("data"), py::arg("plain") = false,
             "data patched, whole or not at all: a packed file is patched as its image and comes back packed "
             "with its kind's trailer, checked. ValueError for a wrong base (naming both CRC32s) or a broken patch.");
  module.def("labels", &Labels, py::arg("labels"), py::arg("image"),
             "Every value the labels file's text names in image: the objects of pkbrle-cli labels --json.");
  // The default dict is made once, at import, and shared by all calls; SetValues only reads it.
  module.def("set_values", &SetValues, py::arg("labels"), py::arg("data"), py::arg("values"),
             py::arg("expect") = py::dict(),
             "data with values ({name: value}) written by the labels' names, where expect holds; a packed file "
             "comes back packed and checked. KeyError for a name that is no label, ValueError for a refusal.");
  module.def("diff", &Diff, py::arg("a"), py::arg("b"),
             "The runs of differing bytes over the shorter length, each {'start', 'end'}, both ends included.");
}
