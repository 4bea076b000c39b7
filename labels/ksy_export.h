// A labels file as a Kaitai Struct description (.ksy, YAML): each label an
// instance at its offset, each type of the file a type of its own whose
// fields are instances from the element's start, enums as enums, a bits
// label a small type whose `value` is the bits.
#pragma once

#include <optional>
#include <string>

#include "labels/labels_file.h"

namespace pkb {

struct KsyExport {
  std::optional<std::string> text;
  std::string fault;  // when two names give the same Kaitai name
};

// Kaitai names are lower case: "Cash" becomes "cash", which must then be no
// other label's (or field's, or type's) name.
[[nodiscard]] KsyExport ExportKsy(const LabelsFile& labels);

// An enum name as a Kaitai name: lower case, each character that is not a
// letter, digit or '_' a '_', "v_" before one that does not start with a
// letter ("2 stars" -> "v_2_stars").
[[nodiscard]] std::string KsyEnumId(std::string_view name);

}  // namespace pkb
