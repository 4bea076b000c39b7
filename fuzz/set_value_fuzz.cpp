// Any typed value for a leaf of any type, as set reads it: an integer is
// taken exactly when a plain reading of its digits lies in the type's range,
// and then has that value; whatever is taken, written and read back, shows as
// a text that is taken again as the same bytes.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/require.h"
#include "labels/leaf_values.h"

namespace {

using pkb::fuzz::Require;
__extension__ using Wide = __int128;

// One label of each kind, all at offset 2 of an image of 16 bytes.
const char kLabels[] = R"({"pkbrle-labels": 1, "labels": [
  {"name": "a", "at": 2, "type": "u8", "enum": {"1": "one", "200": "2 two"}},
  {"name": "b", "at": 2, "type": "s8"}, {"name": "c", "at": 2, "type": "u16"}, {"name": "d", "at": 2, "type": "s16be"},
  {"name": "e", "at": 2, "type": "u32be"}, {"name": "f", "at": 2, "type": "s32"}, {"name": "g", "at": 2, "type": "u64"},
  {"name": "h", "at": 2, "type": "s64be"}, {"name": "i", "at": 2, "type": "f32"}, {"name": "j", "at": 2, "type": "f64be"},
  {"name": "k", "at": 2, "type": "u16", "bits": [3, 9]}, {"name": "l", "at": 2, "type": "text", "size": 6},
  {"name": "m", "at": 2, "type": "bytes", "size": 3}, {"name": "n", "at": 2, "type": "s64", "bits": [0, 63]}]})";

const pkb::LeafLayout& Layout() {
  static const pkb::LeafLayout layout(*pkb::ReadLabels(kLabels).labels);
  return layout;
}

// Sign, then decimal or 0x hex digits, as a wide number; nothing past 2^64.
std::optional<Wide> PlainInteger(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  if (hex) text.remove_prefix(2);
  if (text.empty()) return std::nullopt;
  Wide value = 0;
  for (const char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    value = value * (hex ? 16 : 10) + digit;
    if (value > (static_cast<Wide>(1) << 64)) return std::nullopt;
  }
  return negative ? -value : value;
}

void CheckInteger(const pkb::Leaf& leaf, std::string_view typed, const std::optional<pkb::LeafEdit>& edit) {
  const pkb::Label& label = leaf.label();
  for (const pkb::EnumName& name : label.enum_names)
    if (name.name == typed) return;
  const std::optional<Wide> plain = PlainInteger(typed);
  const int bits = label.bits ? label.bits->count() : 8 * leaf.shape->format.width;
  const bool is_signed = !label.bits && leaf.shape->format.kind == pkb::ScalarKind::kSigned;
  const Wide low = is_signed ? -(static_cast<Wide>(1) << (bits - 1)) : 0;
  const Wide high = (static_cast<Wide>(1) << (is_signed ? bits - 1 : bits)) - 1;
  Require(edit.has_value() == (plain && *plain >= low && *plain <= high), "an integer in range is taken");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const pkb::LeafLayout& layout = Layout();
  const pkb::Leaf leaf = layout.LeafAt(data[0] % layout.LeafCount());
  const std::string typed(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<std::uint8_t> image(16, 0xA5);
  const pkb::PlannedEdit planned = pkb::PlanLeafWrite(leaf, typed, image);
  Require(planned.edit.has_value() != !planned.fault.empty(), "an edit or a fault");
  if (leaf.shape->kind == pkb::LeafKind::kScalar && leaf.shape->format.kind != pkb::ScalarKind::kFloat)
    CheckInteger(leaf, typed, planned.edit);
  if (!planned.edit) return 0;
  Require(planned.edit->offset == 2 && std::ssize(planned.edit->bytes) == leaf.size(), "the edit covers the leaf");
  std::memcpy(image.data() + 2, planned.edit->bytes.data(), planned.edit->bytes.size());
  Require(pkb::LeafHolds(leaf, typed, image).holds == true, "the leaf holds what was written");
  std::string shown;
  pkb::AppendLeafText(shown, leaf, pkb::ReadLeaf(leaf, image));
  if (leaf.shape->kind != pkb::LeafKind::kScalar) return 0;  // texts are shown quoted
  shown = shown.substr(0, shown.find(' '));                  // without the enum's name
  if (shown.find("nan") != std::string::npos) return 0;      // a NaN's payload is not shown
  const pkb::PlannedEdit again = pkb::PlanLeafWrite(leaf, shown, image);
  Require(again.edit && again.edit->bytes == planned.edit->bytes, "what is shown is taken as the same bytes");
  return 0;
}
