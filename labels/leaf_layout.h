// The values a labels file names in an image, one leaf each: a scalar, a
// text or a bytes field, with its full name ("rides[3].price") and its offset.
// Leaves are numbered in the file's order (labels, then elements, then fields)
// and found by number or by name without building the others, so a listing
// of any length can be shown a row at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "labels/labels_file.h"

namespace pkb {

enum class LeafKind { kScalar, kText, kBytes, kCompound };

// A label or field with its type looked up.
struct LabelShape {
  const Label* label = nullptr;
  LeafKind kind = LeafKind::kScalar;
  ScalarFormat format;            // for kScalar
  std::int64_t element_size = 0;  // bytes of one element
  std::int64_t count = 1;         // elements
  int compound = -1;              // for kCompound: the type's index in the layout
  std::int64_t leaves_per_element = 1;
  std::int64_t first_leaf = 0;  // the number of its first leaf, among its neighbours
};

struct Leaf {
  std::int64_t offset = 0;
  const LabelShape* shape = nullptr;  // a scalar, text or bytes

  [[nodiscard]] std::int64_t size() const { return shape->element_size; }
  [[nodiscard]] const Label& label() const { return *shape->label; }
};

// Called for each leaf of a walk, with its full name.
class LeafVisitor {
 public:
  virtual ~LeafVisitor() = default;
  virtual void Visit(const Leaf& leaf, std::string_view name) = 0;
};

class LeafLayout {
 public:
  explicit LeafLayout(LabelsFile labels);
  LeafLayout(const LeafLayout&) = delete;
  LeafLayout& operator=(const LeafLayout&) = delete;

  [[nodiscard]] const LabelsFile& labels() const { return labels_; }
  [[nodiscard]] std::int64_t LeafCount() const { return leaf_count_; }

  // Leaf `index`, 0 <= index < LeafCount(), and its full name.
  [[nodiscard]] Leaf LeafAt(std::int64_t index) const;
  [[nodiscard]] std::string LeafName(std::int64_t index) const;

  // The number of the leaf named `name` ("cash", "counters[2]", "rides[3].price");
  // nothing for a name that is no leaf.
  [[nodiscard]] std::optional<std::int64_t> FindLeaf(std::string_view name) const;

  // Every leaf in order; or those of the labels [first, last) of the file.
  void Walk(LeafVisitor& visitor) const { Walk(visitor, 0, top_.size()); }
  void Walk(LeafVisitor& visitor, std::size_t first, std::size_t last) const;

  // The file's label called `name`; nothing when there is none.
  [[nodiscard]] std::optional<std::size_t> FindLabel(std::string_view name) const;
  // The shape of the file's label `label`, and the label that leaf `index` belongs to.
  [[nodiscard]] const LabelShape& LabelShapeAt(std::size_t label) const { return top_[label]; }
  [[nodiscard]] std::size_t LabelOfLeaf(std::int64_t index) const;

 private:
  struct Compound {
    std::vector<LabelShape> fields;
    std::int64_t leaves = 0;
  };

  LabelShape ShapeOf(const Label& label, std::int64_t first_leaf);
  int CompoundOf(const LabelType& type);
  // The leaf `index` among `shapes`, from `offset`, its name appended to `name` when given.
  Leaf Descend(const std::vector<LabelShape>& shapes, std::int64_t index, std::int64_t offset, std::string* name) const;
  void WalkShape(const LabelShape& shape, std::int64_t offset, std::string& name, LeafVisitor& visitor) const;

  LabelsFile labels_;
  std::vector<Compound> compounds_;
  std::vector<int> compound_of_type_;  // by the type's index in labels_.types; -1 until made
  std::vector<LabelShape> top_;
  std::int64_t leaf_count_ = 0;
};

}  // namespace pkb
