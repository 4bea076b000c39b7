/*
 * Turns the parsed labels into a tree of shapes and answers by arithmetic which leaf sits where.
 * The constructor builds it once: top-level shapes take running leaf numbers, and a compound type
 * in use is expanded a single time into a shared list of fields whose leaf numbers start again
 * from 0. Descend goes from a number to an offset and name, FindLeaf from a name to a number, and
 * WalkShape visits the leaves in number order. Shapes point into labels_ and leaves point at
 * shapes, so neither may move or change after construction.
 */
#include "labels/leaf_layout.h"

#include <algorithm>
#include <charconv>
#include <tuple>

#include "base/numbers.h"

namespace pkb {

namespace {

void AppendIndex(std::string& name, std::int64_t index) {
  // Room for any 64-bit integer (20 characters at most, with its sign), so the conversion's error
  // code is not looked at.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
  name += '[';
  name.append(digits, end);
  name += ']';
}

// The shape among `shapes` (ordered by first leaf) that holds leaf `index`.
const LabelShape& ShapeHolding(const std::vector<LabelShape>& shapes, std::int64_t index) {
  // The first shape that starts past `index` follows the one wanted: with first leaves 0, 1 and
  // 51, index 50 finds the third and steps back to the second. `shapes` must not be empty nor the
  // index negative, or there is nothing to step back to.
  const auto after = std::upper_bound(shapes.begin(), shapes.end(), index,
                                      [](std::int64_t i, const LabelShape& shape) { return i < shape.first_leaf; });
  return *(after - 1);
}

// The name's first part ("rides" of "rides[3].price") and the rest after it.
std::pair<std::string_view, std::string_view> SplitName(std::string_view name) {
  // npos is the largest size_t, so the minimum is whichever delimiter comes first. It stays at the
  // front of the rest, where FindLeaf checks it.
  const std::size_t end = std::min(name.find('['), name.find('.'));
  if (end == std::string_view::npos) return {name, {}};
  return {name.substr(0, end), name.substr(end)};
}

}  // namespace

LeafLayout::LeafLayout(LabelsFile labels) : labels_(std::move(labels)) {
  // Sized before the loop, as ShapeOf can reach CompoundOf, which indexes it.
  compound_of_type_.assign(labels_.types.size(), -1);
  top_.reserve(labels_.labels.size());
  for (const Label& label : labels_.labels) {
    top_.push_back(ShapeOf(label, leaf_count_));
    leaf_count_ += top_.back().count * top_.back().leaves_per_element;
  }
}

LabelShape LeafLayout::ShapeOf(const Label& label, std::int64_t first_leaf) {
  LabelShape shape;
  shape.label = &label;
  shape.count = label.count.value_or(1);
  shape.first_leaf = first_leaf;
  if (const std::optional<ScalarFormat> format = ScalarFormatNamed(label.type)) {
    shape.format = *format;
    shape.element_size = format->width;
  } else if (label.type == "text" || label.type == "bytes") {
    shape.kind = label.type == "text" ? LeafKind::kText : LeafKind::kBytes;
    shape.element_size = label.size;
  } else {
    // The reader has checked that the type is there and holds no loop.
    const LabelType& type = *labels_.FindType(label.type);
    shape.kind = LeafKind::kCompound;
    shape.element_size = type.size;
    shape.compound = CompoundOf(type);
    shape.leaves_per_element = compounds_[static_cast<std::size_t>(shape.compound)].leaves;
  }
  return shape;
}

int LeafLayout::CompoundOf(const LabelType& type) {
  // `type` must be an element of labels_.types itself, not a copy: its index comes from its
  // address.
  const auto type_index = static_cast<std::size_t>(&type - labels_.types.data());
  if (compound_of_type_[type_index] >= 0) return compound_of_type_[type_index];
  Compound compound;
  for (const Label& field : type.fields) {
    compound.fields.push_back(ShapeOf(field, compound.leaves));
    compound.leaves += compound.fields.back().count * compound.fields.back().leaves_per_element;
  }
  // Pushed after its fields, since a nested type adds its own compound during the loop and may
  // move the vector's elements. The index is therefore taken after the push.
  compounds_.push_back(std::move(compound));
  const int index = static_cast<int>(compounds_.size() - 1);
  compound_of_type_[type_index] = index;
  return index;
}

Leaf LeafLayout::Descend(const std::vector<LabelShape>& shapes, std::int64_t index, std::int64_t offset,
                         std::string* name) const {
  const LabelShape* shape = &ShapeHolding(shapes, index);
  while (true) {
    // Take `rides` at 256, first leaf 1, 10 elements of 6 bytes, with fields `price` (leaf 0, at
    // 0) and four one-byte `counters` (leaves 1 to 4, at 2). Leaf 18 is 17 within: element 17 / 5
    // = 3, and 17 % 5 = 2 goes on among the fields to counters[1]. The offset is 256 + 18 + 2 + 1
    // = 277.
    const std::int64_t within = index - shape->first_leaf;
    const std::int64_t element = within / shape->leaves_per_element;
    offset += shape->label->at + element * shape->element_size;
    if (name) {
      if (!name->empty()) *name += '.';
      *name += shape->label->name;
      if (shape->label->count) AppendIndex(*name, element);
    }
    if (shape->kind != LeafKind::kCompound) return {offset, shape};
    index = within % shape->leaves_per_element;
    shape = &ShapeHolding(compounds_[static_cast<std::size_t>(shape->compound)].fields, index);
  }
}

Leaf LeafLayout::LeafAt(std::int64_t index) const { return Descend(top_, index, 0, nullptr); }

std::string LeafLayout::LeafName(std::int64_t index) const {
  std::string name;
  Descend(top_, index, 0, &name);
  return name;
}

std::optional<std::size_t> LeafLayout::FindLabel(std::string_view name) const {
  const auto found = std::find_if(top_.begin(), top_.end(), [&](const LabelShape& s) { return s.label->name == name; });
  if (found == top_.end()) return std::nullopt;
  return static_cast<std::size_t>(found - top_.begin());
}

std::size_t LeafLayout::LabelOfLeaf(std::int64_t index) const {
  return static_cast<std::size_t>(&ShapeHolding(top_, index) - top_.data());
}

std::optional<std::int64_t> LeafLayout::FindLeaf(std::string_view name) const {
  std::string_view part, rest;
  std::tie(part, rest) = SplitName(name);
  const std::vector<LabelShape>* shapes = &top_;
  std::int64_t leaf = 0;
  while (true) {
    const auto found = std::find_if(shapes->begin(), shapes->end(),
                                    [&](const LabelShape& shape) { return shape.label->name == part; });
    if (found == shapes->end()) return std::nullopt;
    std::int64_t element = 0;
    // A label without a count skips this, so "cash[0]" fails below on what is left of the name.
    if (found->label->count) {
      const std::size_t close = rest.find(']');
      if (!rest.starts_with('[') || close == std::string_view::npos) return std::nullopt;
      const std::string_view digits = rest.substr(1, close - 1);
      // Indices as the names show them: decimal, no sign, no leading zero.
      if (digits.empty() || (digits.size() > 1 && digits.front() == '0') || digits.front() == '-') return std::nullopt;
      const std::optional<std::int64_t> index = ReadOffset(digits);
      if (!index || digits.starts_with("0x") || *index >= found->count) return std::nullopt;
      element = *index;
      rest.remove_prefix(close + 1);
    }
    leaf += found->first_leaf + element * found->leaves_per_element;
    if (found->kind != LeafKind::kCompound) {
      if (!rest.empty()) return std::nullopt;
      return leaf;
    }
    // "rides[3]" alone stops here when rides is a compound: its element is no leaf.
    if (!rest.starts_with('.')) return std::nullopt;
    std::tie(part, rest) = SplitName(rest.substr(1));
    shapes = &compounds_[static_cast<std::size_t>(found->compound)].fields;
  }
}

void LeafLayout::Walk(LeafVisitor& visitor, std::size_t first, std::size_t last) const {
  std::string name;
  for (std::size_t i = first; i < last && i < top_.size(); ++i) {
    name.clear();
    WalkShape(top_[i], 0, name, visitor);
  }
}

void LeafLayout::WalkShape(const LabelShape& shape, std::int64_t offset, std::string& name,
                           LeafVisitor& visitor) const {
  // One buffer serves the whole walk. The lengths kept here cut it back to the unindexed name
  // before each element and to the parent's name at the end, so the view a visitor gets is good
  // only during its call.
  const std::size_t base = name.size();
  if (base > 0) name += '.';
  name += shape.label->name;
  const std::size_t named = name.size();
  const Compound* compound =
      shape.kind == LeafKind::kCompound ? &compounds_[static_cast<std::size_t>(shape.compound)] : nullptr;
  std::int64_t at = offset + shape.label->at;
  for (std::int64_t element = 0; element < shape.count; ++element, at += shape.element_size) {
    name.resize(named);
    if (shape.label->count) AppendIndex(name, element);
    if (!compound)
      visitor.Visit({at, &shape}, name);
    else
      for (const LabelShape& field : compound->fields) WalkShape(field, at, name, visitor);
  }
  name.resize(base);
}

}  // namespace pkb
