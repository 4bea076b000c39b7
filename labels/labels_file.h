// A labels file: names, types and places of the values in the images of one
// kind of file (or of any kind), kept as JSON beside the files they describe:
//
//   {"pkbrle-labels": 1, "kind": "sv4",
//    "labels": [{"name": "cash", "at": "0x1234", "type": "u32", "comment": "..."},
//               {"name": "rides", "at": "0x2000", "type": "ride", "count": 255}],
//    "types": {"ride": {"size": 16, "fields": [{"name": "price", "at": 2, "type": "u16"}]}}}
//
// A label's type is a scalar (typed_value.h), "text" or "bytes" of `size`
// bytes, or a type of `types`, whose fields are placed from its start; `bits`
// takes a range of an integer's bits, `enum` names its values, `count` makes
// an array. `comment` and `colour` are kept as written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/codec.h"
#include "labels/typed_value.h"

namespace pkb {

// The name of one value of an integer (or of its bits).
struct EnumName {
  std::uint64_t pattern = 0;  // the value's pattern in its type's width (or its bits)
  std::string name;
  friend bool operator==(const EnumName&, const EnumName&) = default;
};

// A label of the file, or a field of a type.
struct Label {
  std::string name;
  std::int64_t at = 0;    // in the image, or from the start of its type
  std::string type;       // "u32", "text", "ride"
  std::int64_t size = 0;  // the bytes of text and bytes; 0 for the others
  std::optional<BitRange> bits;
  std::vector<EnumName> enum_names;  // in the order of their values
  std::optional<std::int64_t> count;
  std::string comment;
  std::string colour;
  int line = 0;  // where it was read, for messages; 0 for one made here

  // Where and what it is: what two files must agree on.
  [[nodiscard]] bool PlacedAs(const Label& other) const;
};

struct LabelType {
  std::string name;
  std::int64_t size = 0;
  std::vector<Label> fields;
  std::string comment;
  int line = 0;

  [[nodiscard]] bool PlacedAs(const LabelType& other) const;
};

struct LabelsFile {
  std::optional<PackedKind> kind;  // none: for any file
  std::vector<Label> labels;
  std::vector<LabelType> types;  // in the order read

  [[nodiscard]] const LabelType* FindType(std::string_view name) const;
};

struct LabelsFault {
  int line = 0;
  std::string message;
};

struct LabelsReading {
  std::optional<LabelsFile> labels;
  LabelsFault fault;  // when there are none
};

// The labels in a file's text. Faults, each with its line: bad JSON, a key
// that does not belong, a missing or mistyped value, a name given twice or
// not of letters, digits and '_' (a letter first), an unknown type, a size on
// a type that has none or none on text and bytes, bits or an enum on what is
// not an integer, bits outside the integer, an enum value outside the type,
// a field outside its type's size, a type that holds itself, a label that
// ends past the largest offset or has more values than can be counted.
[[nodiscard]] LabelsReading ReadLabels(std::string_view text);

// The file's text, in one form: what ReadLabels reads from it gives the same
// text again.
[[nodiscard]] std::string WriteLabels(const LabelsFile& labels);

// Two people's labels in one: ours, then each of theirs that ours lacks, and
// the same for types. A name both have that the two place differently (at,
// type, size, bits, count; a type's size and fields) keeps ours and is
// reported in `conflicts`, one line each; so is a different kind.
struct MergedLabels {
  LabelsFile labels;
  std::vector<std::string> conflicts;
};
[[nodiscard]] MergedLabels MergeLabels(const LabelsFile& ours, const LabelsFile& theirs);

}  // namespace pkb
