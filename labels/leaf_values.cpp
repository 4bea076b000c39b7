/*
 * Reads a leaf's bytes into a LeafValue, prints that value, and goes the other way from typed text
 * to the bytes that would hold it. Reading and planning begin with the same bounds check, which
 * the helpers after it rely on. PlanLeafWrite changes nothing itself but returns an edit for the
 * caller to apply, and LeafHolds compares such an edit with the image, so a value is understood
 * alike when tested and when written. A LeafValue's bytes are a view into the image and last no
 * longer than it does.
 */
#include "labels/leaf_values.h"

#include <algorithm>
#include <cstring>

#include "base/hex_text.h"
#include "labels/json_text.h"
#include "search/pattern.h"

namespace pkb {

namespace {

// Subtracts from the image size instead of adding to the offset, so a huge offset cannot overflow.
// In a 10-byte image a 4-byte leaf fits at 6 and not at 7; an image smaller than the leaf gives a
// negative limit, which offset 0 already exceeds.
bool PastTheEnd(const Leaf& leaf, ImageBytes image) {
  return leaf.offset > static_cast<std::int64_t>(image.size()) - leaf.size();
}

// Loads without a bounds check: PlanLeafWrite has made it before PlanScalar gets here.
std::uint64_t WholePattern(const Leaf& leaf, ImageBytes image) {
  return LoadScalar(image.data() + leaf.offset, leaf.shape->format);
}

void AppendQuoted(std::string& out, ImageBytes text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += '"';
  for (const std::uint8_t byte : text) {
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += static_cast<char>(byte);
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
    } else {
      out += "\\x";
      out += kDigits[byte >> 4];
      out += kDigits[byte & 0x0F];
    }
  }
  out += '"';
}

// The number a scalar leaf's value is: its bits' field, or the whole value.
void AppendNumber(std::string& out, const Leaf& leaf, std::uint64_t pattern) {
  // A bits value is printed as a plain unsigned number, since the type's format describes the
  // whole scalar and not a few of its bits.
  if (leaf.label().bits)
    out += std::to_string(pattern);
  else
    AppendScalarText(out, pattern, leaf.shape->format);
}

// The code points of UTF-8 `text` as single bytes; nothing when one is past
// U+00FF or the text is not UTF-8.
std::optional<std::vector<std::uint8_t>> Latin1Of(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      bytes.push_back(c);
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size() &&
               (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
      // The lead bytes C2 and C3 cover U+0080 to U+00FF: é is C3 A9, giving (3 << 6) | 0x29 = E9.
      // The `++i` steps over the second byte, which would otherwise be taken for the start of
      // another character.
      bytes.push_back(static_cast<std::uint8_t>(((c & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F)));
    } else {
      return std::nullopt;
    }
  }
  return bytes;
}

PlannedEdit Refused(std::string fault) { return {std::nullopt, std::move(fault), false}; }

std::string EnumChoices(const Label& label) {
  std::string text;
  for (const EnumName& name : label.enum_names) text += (text.empty() ? "" : ", ") + name.name;
  return text;
}

// The scalar's new pattern (its whole width), or why not.
PlannedEdit PlanScalar(const Leaf& leaf, std::string_view typed, ImageBytes image) {
  const Label& label = leaf.label();
  // Names are tried before numbers, so an enum name made of digits stands for its enum value.
  const auto named = std::find_if(label.enum_names.begin(), label.enum_names.end(),
                                  [&](const EnumName& name) { return name.name == typed; });
  ParsedScalar value{};
  if (named != label.enum_names.end())
    value.pattern = named->pattern;
  else
    value = label.bits ? ParseBitField(typed, label.bits->count()) : ParseScalar(typed, leaf.shape->format);
  if (!value.pattern) {
    // The wording of the parser's fault decides here, so a change to that text changes which
    // message the user gets. Other faults go through as they are.
    if (!label.enum_names.empty() && value.fault.ends_with("is not a number"))
      return Refused("'" + std::string(typed) + "' is neither a number nor a name of its enum (" + EnumChoices(label) +
                     ")");
    return Refused(value.fault);
  }
  std::uint64_t pattern = *value.pattern;
  // The field is merged into the scalar the image holds now, because the edit replaces the full
  // width and would otherwise overwrite the neighbouring bits.
  if (label.bits) pattern = WithBits(WholePattern(leaf, image), *label.bits, pattern);
  LeafEdit edit{leaf.offset, std::vector<std::uint8_t>(static_cast<std::size_t>(leaf.size()))};
  StoreScalar(pattern, edit.bytes.data(), leaf.shape->format);
  return {std::move(edit), {}, false};
}

PlannedEdit PlanText(const Leaf& leaf, std::string_view typed) {
  const std::optional<std::vector<std::uint8_t>> text = Latin1Of(typed);
  if (!text) return Refused("the text has characters outside ISO 8859-1 (single bytes)");
  // Counts converted bytes, not UTF-8 ones: é takes one. A text that fills the field exactly is
  // accepted and gets no NUL.
  if (static_cast<std::int64_t>(text->size()) > leaf.size())
    return Refused("the text has " + std::to_string(text->size()) + " characters; at most " +
                   std::to_string(leaf.size()) + " fit");
  LeafEdit edit{leaf.offset, *text};
  // "Park" in a field of 8 becomes 50 61 72 6B and four zeros, which also wipes the tail of a
  // longer old text.
  edit.bytes.resize(static_cast<std::size_t>(leaf.size()), 0);
  return {std::move(edit), {}, false};
}

PlannedEdit PlanBytes(const Leaf& leaf, std::string_view typed) {
  std::optional<std::vector<std::uint8_t>> bytes = SearchPatternOf(std::string(typed), PatternMode::kHex);
  if (!bytes) return Refused("'" + std::string(typed) + "' is not pairs of hex digits");
  if (static_cast<std::int64_t>(bytes->size()) != leaf.size())
    return Refused("it needs " + std::to_string(leaf.size()) + " bytes; " + std::to_string(bytes->size()) +
                   " are given");
  return {LeafEdit{leaf.offset, std::move(*bytes)}, {}, false};
}

}  // namespace

LeafValue ReadLeaf(const Leaf& leaf, ImageBytes image) {
  LeafValue value;
  // An absent value keeps pattern 0 and empty bytes, so callers must look at `present` before
  // using either.
  if (PastTheEnd(leaf, image)) return value;
  value.present = true;
  const ImageBytes bytes = image.subspan(static_cast<std::size_t>(leaf.offset), static_cast<std::size_t>(leaf.size()));
  switch (leaf.shape->kind) {
    case LeafKind::kScalar:
      value.pattern = LoadScalar(bytes.data(), leaf.shape->format);
      if (leaf.label().bits) value.pattern = BitsOf(value.pattern, *leaf.label().bits);
      break;
    case LeafKind::kText: {
      const void* end = std::memchr(bytes.data(), 0, bytes.size());
      value.bytes =
          end ? bytes.first(static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - bytes.data())) : bytes;
      break;
    }
    case LeafKind::kBytes:
    case LeafKind::kCompound:
      value.bytes = bytes;
      break;
  }
  return value;
}

const EnumName* EnumNameOf(const Label& label, std::uint64_t pattern) {
  // Compares raw patterns, so for a bits label the caller passes the field's bits, not the whole
  // scalar. Of two names with one value the first wins.
  const auto found = std::find_if(label.enum_names.begin(), label.enum_names.end(),
                                  [&](const EnumName& name) { return name.pattern == pattern; });
  return found == label.enum_names.end() ? nullptr : &*found;
}

void AppendLeafText(std::string& out, const Leaf& leaf, const LeafValue& value) {
  if (!value.present) {
    out += "(past the end)";
    return;
  }
  switch (leaf.shape->kind) {
    case LeafKind::kScalar:
      AppendNumber(out, leaf, value.pattern);
      if (const EnumName* name = EnumNameOf(leaf.label(), value.pattern)) {
        out += " (";
        out += name->name;
        out += ')';
      }
      return;
    case LeafKind::kText:
      AppendQuoted(out, value.bytes);
      return;
    case LeafKind::kBytes:
    case LeafKind::kCompound:
      out += HexBytes(value.bytes);
      return;
  }
}

void AppendLeafJsonValue(std::string& out, const Leaf& leaf, const LeafValue& value) {
  if (!value.present) {
    out += "null";
    return;
  }
  std::string text;
  switch (leaf.shape->kind) {
    case LeafKind::kScalar:
      // JSON has no literal for NaN or infinity, so these go out as quoted text.
      if (!IsNumber(value.pattern, leaf.shape->format)) {
        AppendScalarText(text, value.pattern, leaf.shape->format);
        AppendJsonString(out, text);
      } else {
        AppendNumber(out, leaf, value.pattern);
      }
      return;
    case LeafKind::kText:
      AppendLatin1AsUtf8(text, value.bytes);
      AppendJsonString(out, text);
      return;
    case LeafKind::kBytes:
    case LeafKind::kCompound:
      out += '"';
      out += HexBytes(value.bytes);
      out += '"';
      return;
  }
}

void AppendLeafJson(std::string& out, const Leaf& leaf, std::string_view name, const LeafValue& value) {
  const Label& label = leaf.label();
  out += "{\"offset\":";
  out += std::to_string(leaf.offset);
  out += ",\"name\":";
  AppendJsonString(out, name);
  out += ",\"type\":";
  AppendJsonString(out, label.type);
  if (label.bits)
    out += ",\"bits\":[" + std::to_string(label.bits->first) + "," + std::to_string(label.bits->last) + "]";
  out += ",\"value\":";
  AppendLeafJsonValue(out, leaf, value);
  // The `present` test matters: a leaf past the end has pattern 0, which could match an enum name
  // for 0.
  if (const EnumName* enum_name =
          value.present && leaf.shape->kind == LeafKind::kScalar ? EnumNameOf(label, value.pattern) : nullptr) {
    out += ",\"enum\":";
    AppendJsonString(out, enum_name->name);
  }
  out += '}';
}

PlannedEdit PlanLeafWrite(const Leaf& leaf, std::string_view typed, ImageBytes image) {
  // Comes first, since PlanScalar may read the image. The flag lets callers tell a file that is
  // too short from a value that does not fit the leaf.
  if (PastTheEnd(leaf, image))
    return {std::nullopt, "it lies past the end of the file (" + std::to_string(image.size()) + " bytes)", true};
  switch (leaf.shape->kind) {
    case LeafKind::kScalar:
      return PlanScalar(leaf, typed, image);
    case LeafKind::kText:
      return PlanText(leaf, typed);
    case LeafKind::kBytes:
    case LeafKind::kCompound:
      return PlanBytes(leaf, typed);
  }
  return Refused("unknown type");
}

HeldValue LeafHolds(const Leaf& leaf, std::string_view typed, ImageBytes image) {
  const PlannedEdit planned = PlanLeafWrite(leaf, typed, image);
  // A leaf outside the image holds nothing, so the answer is a plain false and `typed` is not
  // examined.
  if (planned.past_the_end) return {false, {}};
  if (!planned.edit) return {std::nullopt, planned.fault};
  const std::vector<std::uint8_t>& bytes = planned.edit->bytes;
  if (leaf.shape->kind == LeafKind::kText) {
    // The text up to its NUL: what follows it is no part of the value.
    const LeafValue held = ReadLeaf(leaf, image);
    // With "Park" planned for 8 bytes the length is 4, and an image holding "Park", a NUL and
    // leftovers still matches. Without a NUL the length is the field's size. The comparison below
    // covers lengths too, so "Par" does not match "Park".
    const auto length = static_cast<std::size_t>(std::find(bytes.begin(), bytes.end(), 0) - bytes.begin());
    return {std::equal(held.bytes.begin(), held.bytes.end(), bytes.begin(),
                       bytes.begin() + static_cast<std::ptrdiff_t>(length)),
            {}};
  }
  // For a bits label the plan took the other bits from this same image, so a difference can come
  // only from the field itself.
  return {std::equal(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(leaf.offset)), {}};
}

PlannedEdit PlanNamedWrite(const LeafLayout& layout, std::string_view name, std::string_view typed, ImageBytes image) {
  const std::optional<std::int64_t> index = layout.FindLeaf(name);
  if (!index) return Refused("no label is called " + std::string(name));
  return PlanLeafWrite(layout.LeafAt(*index), typed, image);
}

}  // namespace pkb
