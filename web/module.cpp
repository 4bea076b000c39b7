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
#include "mapcheck/map_walk.h"
#include "scripting/records.h"
#include "scripting/scripting.h"

namespace pkb::web {

namespace {

using emscripten::val;

// The objects of records.h as JavaScript objects and arrays.
struct ScriptTree {
  using Object = val;
  using Array = val;
  Object NewObject() { return val::object(); }
  Array NewArray() { return val::array(); }
  static val Value(std::int64_t number) { return val(static_cast<double>(number)); }
  static val Value(bool flag) { return val(flag); }
  static val Value(const std::string& text) { return val(text); }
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

void Throw(const char* type, const std::string& message) { val::global(type).new_(message).throw_(); }

// A Uint8Array's bytes, copied into the module's memory: `most` at most.
ByteBuffer BufferOf(const val& bytes, std::int64_t most = INT64_MAX) {
  if (!bytes.instanceof(val::global("Uint8Array"))) Throw("TypeError", "the bytes must be a Uint8Array");
  const auto size = static_cast<std::int64_t>(std::min<double>(bytes["length"].as<double>(), static_cast<double>(most)));
  ByteBuffer buffer;
  std::uint8_t* data = buffer.ResizeForOverwrite(size);
  val(emscripten::typed_memory_view(static_cast<std::size_t>(size), data))
      .call<void>("set", bytes.call<val>("subarray", 0, static_cast<double>(size)));
  return buffer;
}

// A new Uint8Array of the module's bytes: the module's memory may move.
val ArrayOf(const std::uint8_t* data, std::int64_t size) {
  return val::global("Uint8Array").new_(val(emscripten::typed_memory_view(static_cast<std::size_t>(size), data)));
}

val Decode(const val& packed_bytes) {
  const ByteBuffer packed = BufferOf(packed_bytes);
  ByteBuffer image;
  DecodeInto(packed.data(), packed.size(), image);
  return ArrayOf(image.data(), image.size());
}

val Encode(const val& image_bytes, const std::string& kind_word) {
  const std::optional<PackedKind> kind = scripting::KindOfWord(kind_word);
  if (!kind) Throw("RangeError", scripting::InvalidKindText(kind_word));
  const ByteBuffer image = BufferOf(image_bytes);
  ByteBuffer packed;
  EncodeInto(image.data(), image.size(), *kind, packed);
  return ArrayOf(packed.data(), packed.size());
}

val Verify(const val& packed_bytes) {
  const ByteBuffer packed = BufferOf(packed_bytes);
  ScriptTree tree;
  if (packed.size() < kTrailerSize) return scripting::VerdictOf(tree, std::nullopt, 0);
  return scripting::VerdictOf(tree, LoadTrailer(packed.data() + packed.size() - kTrailerSize),
                              ComputeChecksum(packed.data(), packed.size() - kTrailerSize));
}

val Elements(const val& image) {
  ScriptTree tree;
  return scripting::ElementsOf(tree, BufferOf(image, kMapOffsetLimit));
}

val Inspect(const val& image) {
  ByteBuffer map = BufferOf(image, kMapOffsetLimit);
  ScriptTree tree;
  return scripting::InspectionOf(tree, map);
}

// Only the element's eight bytes travel: they are read, changed and written back.
void SetField(const val& image, double index_number, const std::string& name, int value) {
  const auto index = static_cast<std::int64_t>(index_number);
  if (!image.instanceof(val::global("Uint8Array"))) Throw("TypeError", "the bytes must be a Uint8Array");
  if (!scripting::HoldsElement(static_cast<std::int64_t>(image["length"].as<double>()), index))
    Throw("RangeError", scripting::NoElement(index).text);
  const auto offset = static_cast<double>(MapElementOffset(index));
  ElementBytes bytes;
  val(emscripten::typed_memory_view(bytes.size(), bytes.data()))
      .call<void>("set", image.call<val>("subarray", offset, offset + static_cast<double>(bytes.size())));
  const scripting::FieldWriteResult result = scripting::WriteElementField(bytes, index, name, value);
  if (result.outcome == scripting::FieldWrite::kNoField) Throw("TypeError", result.text);
  if (result.outcome == scripting::FieldWrite::kOutOfRange) Throw("RangeError", result.text);
  image.call<void>("set", ArrayOf(bytes.data(), static_cast<std::int64_t>(bytes.size())), offset);
}

val Find(const val& pattern_bytes, const val& left_bytes, const val& right_bytes, double start, bool all) {
  const ByteBuffer pattern = BufferOf(pattern_bytes);
  if (pattern.empty()) Throw("RangeError", "the pattern is empty");
  if (start < 0) Throw("RangeError", "start is negative");
  const ByteBuffer left = BufferOf(left_bytes);
  const ByteBuffer right = right_bytes.isNull() || right_bytes.isUndefined() ? ByteBuffer() : BufferOf(right_bytes);
  const std::vector<scripting::FileMatch> matches =
      scripting::Matches(std::span(pattern.data(), static_cast<std::size_t>(pattern.size())), left, right,
                         static_cast<std::int64_t>(start), all);
  ScriptTree tree;
  if (!all) return matches.empty() ? val::null() : scripting::MatchOf(tree, matches.front());
  val list = val::array();
  for (const scripting::FileMatch& match : matches) list.call<void>("push", scripting::MatchOf(tree, match));
  return list;
}

val Diff(const val& a, const val& b) {
  ScriptTree tree;
  return scripting::RunsOf(tree, scripting::DifferingRuns(BufferOf(a), BufferOf(b)));
}

}  // namespace

}  // namespace pkb::web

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
}
