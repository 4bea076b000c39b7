// A recipe: values written by the names of a labels file, into any file of
// its kind, where the values it expects hold. A packed file is changed as its
// image and packed again with its own kind of trailer, checked before it is
// handed back, so that a view writes either the whole result or nothing.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/byte_buffer.h"
#include "labels/leaf_layout.h"

namespace pkb {

// NAME=VALUE: a leaf's full name, its typed value, and the leaf's number.
struct NamedValue {
  std::string name;
  std::string value;
  std::int64_t leaf = 0;
};

// What stops a recipe for a file, in the words the user sees.
class RecipeRefusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RecipeResult {
  ByteBuffer bytes;                   // the changed file, packed again when it was packed
  std::vector<std::string> not_held;  // "PARK.SV4: weather is 1 (cloudy), not sunny", one an expectation
};

// The values of `sets` written into `file` (called `file_name` in messages)
// by the leaves their `leaf` numbers name, after `expects` were read. A view
// writes nothing of any file when one has an expectation that does not hold.
// Throws RecipeRefusal for a packed file of another kind than the labels',
// a value the leaf cannot take or that lies past the end, and a packed
// result that does not decode back; OutOfMemory.
[[nodiscard]] RecipeResult ApplyRecipe(const LeafLayout& layout, const std::vector<NamedValue>& sets,
                                       const std::vector<NamedValue>& expects, ByteBuffer file,
                                       const std::string& file_name);

}  // namespace pkb
