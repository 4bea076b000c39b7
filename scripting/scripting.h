// What the scripting modules (Python, JavaScript) do beyond the codec, once
// for both: each language's binding only moves bytes and builds its objects
// from these results (records.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <memory>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "base/byte_buffer.h"
#include "codec/codec.h"
#include "hexview/scans.h"
#include "labels/leaf_layout.h"
#include "labels/recipe.h"
#include "mapcheck/map_record.h"

namespace pkb::scripting {

// "sv4" or "td4", either case; nothing for anything else.
[[nodiscard]] std::optional<PackedKind> KindOfWord(std::string_view word);
// The refusal of a word that is no kind, in the command line's words.
[[nodiscard]] std::string InvalidKindText(std::string_view word);

// A match and the image that holds it: 0 for the left one, 1 for the right.
struct FileMatch {
  std::int64_t offset = 0;
  int file = 0;
  friend bool operator==(const FileMatch&, const FileMatch&) = default;
};

// The matches of `pattern` from `start` on (windows may overlap), in the
// order pkbrle-cli find gives them: by offset, the left image first at one
// offset; only the first unless `all`. An empty pattern finds nothing.
[[nodiscard]] std::vector<FileMatch> Matches(std::span<const std::uint8_t> pattern, const ByteBuffer& left,
                                             const ByteBuffer& right, std::int64_t start, bool all);

// The runs of differing bytes over the shorter length.
[[nodiscard]] std::vector<ByteRun> DifferingRuns(const ByteBuffer& a, const ByteBuffer& b);

// How writing a field of a map element went.
enum class FieldWrite { kWritten, kNoElement, kNoField, kOutOfRange };

struct FieldWriteResult {
  FieldWrite outcome = FieldWrite::kWritten;
  std::string text;  // for a refusal: what the window or the command line says
};

// Whether the list can hold element `index` with its bytes inside an image
// of `image_size` bytes (the list's own end is not walked for one field).
[[nodiscard]] bool HoldsElement(std::int64_t image_size, std::int64_t index);
[[nodiscard]] FieldWriteResult NoElement(std::int64_t index);
// Sets field `name` of element `index`, whose bytes are `bytes`: only the field's bits change.
[[nodiscard]] FieldWriteResult WriteElementField(ElementBytes& bytes, std::int64_t index, std::string_view name,
                                                 int value);
// The same on the element's bytes inside `image`.
[[nodiscard]] FieldWriteResult WriteField(std::span<std::uint8_t> image, std::int64_t index, std::string_view name,
                                          int value);

// Labels for a script: the file's text read, or why not ("line 7: ...").
struct ScriptLabels {
  std::unique_ptr<LeafLayout> layout;
  std::string fault;
};
[[nodiscard]] ScriptLabels ReadScriptLabels(std::string_view text);

// Every leaf's value in `image` as the JSON array of pkbrle-cli labels
// --json's objects (null past the end), for the language to parse.
[[nodiscard]] std::string LeavesJson(const LeafLayout& layout, std::span<const std::uint8_t> image);

// NAME=VALUE pairs found in the labels: nothing, with "no label is called
// NAME" or "NAME is set twice", when one cannot be.
struct FoundValues {
  std::vector<NamedValue> values;
  std::string fault;
};
[[nodiscard]] FoundValues FindValues(const LeafLayout& layout,
                                     const std::vector<std::pair<std::string, std::string>>& pairs);

// A fault message ends with the address of the byte at fault, in hex.
[[nodiscard]] std::int64_t FaultOffset(std::string_view message);

}  // namespace pkb::scripting
