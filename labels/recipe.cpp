/*
 * Opens the file as an image, checks its kind, tests the expectations, applies the sets and packs
 * the result again if it was packed. The order matters: expectations are read before any set
 * changes the image. One that does not hold does not stop the work; it comes back in not_held
 * beside the changed bytes, for the caller to act on. Refusals are thrown, and the half-changed
 * image, local to ApplyRecipe, is dropped with them.
 */
#include "labels/recipe.h"

#include <cstring>
#include <optional>

#include "codec/repack.h"
#include "labels/leaf_values.h"

namespace pkb {

namespace {

[[noreturn]] void RefuseValue(const NamedValue& named, const std::string& fault) {
  throw RecipeRefusal(named.name + "=" + named.value + ": " + fault);
}

void CheckKind(const LeafLayout& layout, const std::string& file_name, const OpenedImage& opened) {
  const std::optional<PackedKind> wanted = layout.labels().kind;
  // A mismatch needs both sides: labels without a kind and files that are not packed go through.
  if (!wanted || !opened.packed_as || *opened.packed_as == *wanted) return;
  throw RecipeRefusal(file_name + " is a packed " + std::string(KindName(*opened.packed_as)) +
                      " file; the labels are for " + std::string(KindName(*wanted)) + " files");
}

std::vector<std::string> NotHeld(const LeafLayout& layout, const std::vector<NamedValue>& expects,
                                 const std::string& file_name, ImageBytes image) {
  std::vector<std::string> failed;
  for (const NamedValue& expect : expects) {
    const Leaf leaf = layout.LeafAt(expect.leaf);
    const HeldValue held = LeafHolds(leaf, expect.value, image);
    // A value the leaf cannot take throws at once, while expectations that do not hold are
    // gathered and reported together. RefuseValue does not return, so the dereference below has a
    // value.
    if (!held.holds) RefuseValue(expect, held.fault);
    if (*held.holds) continue;
    std::string is;
    AppendLeafText(is, leaf, ReadLeaf(leaf, image));
    failed.push_back(file_name + ": " + expect.name + " is " + is + ", not " + expect.value);
  }
  return failed;
}

void WriteValues(const LeafLayout& layout, const std::vector<NamedValue>& sets, const std::string& file_name,
                 ByteBuffer& image) {
  for (const NamedValue& set : sets) {
    // Planned against the image as earlier sets left it, so two bits labels in one integer both
    // take effect, and of two sets for one leaf the later stays.
    const PlannedEdit planned = PlanLeafWrite(layout.LeafAt(set.leaf), set.value, image.bytes());
    if (planned.past_the_end) throw RecipeRefusal(file_name + ": " + set.name + " " + planned.fault + "; nothing written");
    if (!planned.edit) RefuseValue(set, planned.fault);
    std::memcpy(image.data() + planned.edit->offset, planned.edit->bytes.data(), planned.edit->bytes.size());
  }
}

}  // namespace

RecipeResult ApplyRecipe(const LeafLayout& layout, const std::vector<NamedValue>& sets,
                         const std::vector<NamedValue>& expects, ByteBuffer file, const std::string& file_name) {
  OpenedImage opened = ImageOf(std::move(file));
  CheckKind(layout, file_name, opened);
  RecipeResult result{{}, NotHeld(layout, expects, file_name, opened.image.bytes())};
  WriteValues(layout, sets, file_name, opened.image);
  if (!opened.packed_as) {
    result.bytes = std::move(opened.image);
    return result;
  }
  std::optional<ByteBuffer> packed = PackChecked(opened.image, *opened.packed_as);
  if (!packed)
    throw RecipeRefusal(file_name + ": the packed file made does not decode to the changed image; nothing written");
  result.bytes = std::move(*packed);
  return result;
}

}  // namespace pkb
