// The JavaScript module's core: the codec, the trailer check, the map
// elements, the inspection, find and diff over Uint8Arrays, with the keys of
// pkbrle-cli's --json. module/wrap.mjs makes the ES module pkbrle.mjs of it.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/byte_buffer.h"
#include "codec/codec.h"
#include "labels/recipe.h"
#include "mapcheck/map_walk.h"
#include "patch/patch_file.h"
#include "scripting/records.h"
#include "scripting/scripting.h"
#include "web/js_values.h"

namespace pkb::web {

namespace {

using emscripten::val;

// Passed to CreateFilePatch as the tool's name. The build must define PKBRLE_VERSION as a string
// literal, since the two literals are joined by standing side by side.
const std::string kTool = "pkbrle.mjs " PKBRLE_VERSION;

// The objects of records.h as JavaScript objects and arrays.
struct ScriptTree {
  using Object = val;
  using Array = val;
  // The scripting functions take this builder as a parameter and make their results through it, so
  // they need not know about JavaScript.
  Object NewObject() { return val::object(); }
  Array NewArray() { return val::array(); }
  // A double becomes an ordinary JavaScript number, exact for integers up to 2^53.
  static val Value(std::int64_t number) { return val(static_cast<double>(number)); }
  // A bare string literal would choose this overload, as a pointer converts to bool before it
  // converts to std::string. Pass texts as std::string.
  static val Value(bool flag) { return val(flag); }
  static val Value(const std::string& text) { return val(text); }
  // Objects and arrays already built pass through unchanged, which is what lets them nest.
  static val Value(val object) { return object; }
  template <typename V>
  void Set(Object& object, const char* key, V&& value) {
    object.set(key, Value(std::forward<V>(value)));
  }
  template <typename V>
  void Append(Array& array, V&& value) {
    array.call<void>("push", Value(std::forward<V>(value)));
  }
};

// Raises a new error of the named JavaScript class, and control does not return. Callers rely on
// that when they dereference an optional right after the check. The function is not declared as
// non-returning, hence the `return val::null()` after some of the catch blocks.
void Throw(const char* type, const std::string& message) { val::global(type).new_(message).throw_(); }

// A Uint8Array's bytes, copied into the module's memory: `most` at most.
ByteBuffer BytesOf(const val& bytes, std::int64_t most = INT64_MAX) {
  // Checked before BufferOf, which reads `length` and calls `subarray` on whatever it is given.
  if (!bytes.instanceof(val::global("Uint8Array"))) Throw("TypeError", "the bytes must be a Uint8Array");
  return BufferOf(bytes, most);
}

val Decode(const val& packed_bytes) {
  const ByteBuffer packed = BytesOf(packed_bytes);
  ByteBuffer image;
  DecodeInto(packed.data(), packed.size(), image);
  // ArrayOf makes a copy, so the result outlives `image`, whose memory goes when this function
  // returns.
  return ArrayOf(image.data(), image.size());
}

val Encode(const val& image_bytes, const std::string& kind_word) {
  const std::optional<PackedKind> kind = scripting::KindOfWord(kind_word);
  // The word is checked before the image is copied, so a wrong kind costs no copying.
  if (!kind) Throw("RangeError", scripting::InvalidKindText(kind_word));
  const ByteBuffer image = BytesOf(image_bytes);
  ByteBuffer packed;
  EncodeInto(image.data(), image.size(), *kind, packed);
  return ArrayOf(packed.data(), packed.size());
}

val Verify(const val& packed_bytes) {
  const ByteBuffer packed = BytesOf(packed_bytes);
  ScriptTree tree;
  // Too short to hold a trailer: the verdict is made without a stored one. A file of exactly
  // kTrailerSize bytes goes on, with a checksum over no bytes.
  if (packed.size() < kTrailerSize) return scripting::VerdictOf(tree, std::nullopt, 0);
  // The trailer is the last kTrailerSize bytes and the checksum covers all before it. Were the
  // trailer 4 bytes, a file of 100 would have it at 96 to 99 and sum 0 to 95.
  return scripting::VerdictOf(tree, LoadTrailer(packed.data() + packed.size() - kTrailerSize),
                              ComputeChecksum(packed.data(), packed.size() - kTrailerSize));
}

val Elements(const val& image) {
  ScriptTree tree;
  // Copies no more than the first kMapOffsetLimit bytes, however long the image is.
  return scripting::ElementsOf(tree, BytesOf(image, kMapOffsetLimit));
}

val Inspect(const val& image) {
  ByteBuffer map = BytesOf(image, kMapOffsetLimit);
  ScriptTree tree;
  return scripting::InspectionOf(tree, map);
}

// Only the element's eight bytes travel: they are read, changed and written back.
void SetField(const val& image, double index_number, const std::string& name, int value) {
  const auto index = static_cast<std::int64_t>(index_number);
  if (!image.instanceof(val::global("Uint8Array"))) Throw("TypeError", "the bytes must be a Uint8Array");
  // Tested against the length of the page's own array, before an offset is worked out from the
  // index.
  if (!scripting::HoldsElement(static_cast<std::int64_t>(image["length"].as<double>()), index))
    Throw("RangeError", scripting::NoElement(index).text);
  const auto offset = static_cast<double>(MapElementOffset(index));
  ElementBytes bytes;
  // The memory view is used at once and not kept, because growth of the module's memory would
  // detach it.
  val(emscripten::typed_memory_view(bytes.size(), bytes.data()))
      .call<void>("set", image.call<val>("subarray", offset, offset + static_cast<double>(bytes.size())));
  // Changes the local copy. Both refusals below throw before the write-back, so a refused field or
  // value leaves the page's array as it was.
  const scripting::FieldWriteResult result = scripting::WriteElementField(bytes, index, name, value);
  if (result.outcome == scripting::FieldWrite::kNoField) Throw("TypeError", result.text);
  if (result.outcome == scripting::FieldWrite::kOutOfRange) Throw("RangeError", result.text);
  image.call<void>("set", ArrayOf(bytes.data(), static_cast<std::int64_t>(bytes.size())), offset);
}

val Find(const val& pattern_bytes, const val& left_bytes, const val& right_bytes, double start, bool all) {
  const ByteBuffer pattern = BytesOf(pattern_bytes);
  if (pattern.empty()) Throw("RangeError", "the pattern is empty");
  if (start < 0) Throw("RangeError", "start is negative");
  const ByteBuffer left = BytesOf(left_bytes);
  // The right file is optional: null or undefined stands for an empty one, while any other value
  // must be a Uint8Array.
  const ByteBuffer right = right_bytes.isNull() || right_bytes.isUndefined() ? ByteBuffer() : BytesOf(right_bytes);
  const std::vector<scripting::FileMatch> matches =
      scripting::Matches(std::span(pattern.data(), static_cast<std::size_t>(pattern.size())), left, right,
                         static_cast<std::int64_t>(start), all);
  ScriptTree tree;
  // Without `all` the answer is a single match or null; with it, an array that is empty when
  // nothing matches.
  if (!all) return matches.empty() ? val::null() : scripting::MatchOf(tree, matches.front());
  val list = val::array();
  for (const scripting::FileMatch& match : matches) list.call<void>("push", scripting::MatchOf(tree, match));
  return list;
}

val Diff(const val& a, const val& b) {
  ScriptTree tree;
  // Both copies are temporaries that last until the whole expression ends, so they are still there
  // while RunsOf works.
  return scripting::RunsOf(tree, scripting::DifferingRuns(BytesOf(a), BytesOf(b)));
}

PatchFormat FormatOf(const std::string& word) {
  const std::optional<PatchFormat> format = FormatOfWord(word);
  // An unknown word raises an error here, so callers get a usable format and need no check of
  // their own.
  if (!format) Throw("RangeError", "invalid format '" + word + "' (bps, ips or text)");
  return *format;
}

val PatchCreate(const val& source, const val& target, const std::string& format_word, bool plain) {
  const PatchFormat format = FormatOf(format_word);
  try {
    // The catch turns a PatchError into a RangeError. The TypeError that BytesOf may raise is a
    // JavaScript error, which that handler does not match, so it reaches the page as it is.
    const ByteBuffer patch = CreateFilePatch(format, BytesOf(source), BytesOf(target), plain, kTool);
    return ArrayOf(patch.data(), patch.size());
  } catch (const PatchError& error) {
    Throw("RangeError", error.what());
  }
  return val::null();
}

val PatchApply(const val& patch, const val& data, bool plain) {
  try {
    // Both arrays are copied in and the patched bytes copied out, so the page's `data` stays
    // unchanged.
    const PatchedFile patched = ApplyFilePatch(BytesOf(patch), BytesOf(data), plain);
    return ArrayOf(patched.bytes.data(), patched.bytes.size());
  } catch (const PatchError& error) {
    Throw("RangeError", error.what());
  }
  return val::null();
}

scripting::ScriptLabels LabelsOf(const std::string& text) {
  scripting::ScriptLabels read = scripting::ReadScriptLabels(text);
  // Past this check the layout is present, which is why Labels and SetValues dereference it
  // without asking.
  if (!read.layout) Throw("SyntaxError", read.fault);
  return read;
}

val Labels(const std::string& labels_text, const val& image_bytes) {
  const scripting::ScriptLabels read = LabelsOf(labels_text);
  const ByteBuffer image = BytesOf(image_bytes);
  const std::string json =
      scripting::LeavesJson(*read.layout, std::span(image.data(), static_cast<std::size_t>(image.size())));
  // The leaves come as JSON text, unlike the results built through ScriptTree; parsing it here
  // gives the page ordinary objects.
  return val::global("JSON").call<val>("parse", json);
}

// An object's own keys and their values as texts.
std::vector<NamedValue> ValuesOf(const LeafLayout& layout, const val& given) {
  std::vector<std::pair<std::string, std::string>> pairs;
  // Undefined and null both mean no values, so the page can leave out what it does not expect or
  // set.
  if (!given.isUndefined() && !given.isNull()) {
    const val entries = val::global("Object").call<val>("entries", given);
    const auto count = entries["length"].as<unsigned>();
    for (unsigned i = 0; i < count; ++i)
      pairs.emplace_back(entries[i][0].as<std::string>(), val::global("String")(entries[i][1]).as<std::string>());
  }
  // String() above has made texts of the values, so 12 and "12" look the same here. Names and
  // texts are then matched against the layout, and a fault stops the call.
  scripting::FoundValues found = scripting::FindValues(layout, pairs);
  if (!found.fault.empty()) Throw("RangeError", found.fault);
  return std::move(found.values);
}

val SetValues(const std::string& labels_text, const val& data, const val& values, const val& expect) {
  const scripting::ScriptLabels read = LabelsOf(labels_text);
  // Both sets of names are resolved before `data` is copied, so a wrong name is reported first.
  const std::vector<NamedValue> sets = ValuesOf(*read.layout, values);
  const std::vector<NamedValue> expects = ValuesOf(*read.layout, expect);
  try {
    const RecipeResult changed = ApplyRecipe(*read.layout, sets, expects, BytesOf(data), "the file");
    // Expectations that did not hold are reported together: messages "a" and "b" give "a; b;
    // nothing written". The recipe worked on a copy, so the page's bytes are untouched.
    if (!changed.not_held.empty()) {
      std::string text;
      for (const std::string& message : changed.not_held) text += (text.empty() ? "" : "; ") + message;
      Throw("RangeError", text + "; nothing written");
    }
    return ArrayOf(changed.bytes.data(), changed.bytes.size());
  } catch (const RecipeRefusal& refusal) {
    Throw("RangeError", refusal.what());
  }
  return val::null();
}

}  // namespace

}  // namespace pkb::web

// The quoted names are what JavaScript calls; a C++ function can be renamed freely as long as its
// string stays. Embind converts arguments by the C++ signature, so changing a parameter's type
// changes what the page may pass.
EMSCRIPTEN_BINDINGS(pkbrle_module) {
  using namespace pkb::web;
  emscripten::function("decode", &Decode);
  emscripten::function("encode", &Encode);
  emscripten::function("verify", &Verify);
  emscripten::function("elements", &Elements);
  emscripten::function("inspect", &Inspect);
  emscripten::function("setField", &SetField);
  emscripten::function("find", &Find);
  emscripten::function("diff", &Diff);
  emscripten::function("patchCreate", &PatchCreate);
  emscripten::function("patchApply", &PatchApply);
  emscripten::function("labels", &Labels);
  emscripten::function("setValues", &SetValues);
}
