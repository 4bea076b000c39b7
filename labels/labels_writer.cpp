// Writing and merging labels files.
#include <algorithm>
#include <charconv>

#include "labels/json_text.h"
#include "labels/labels_file.h"

namespace pkb {

namespace {

// "0x1A2B": upper-case digits, as few as the value needs.
std::string HexOf(std::int64_t value) {
  // 2^63 - 1 takes 16 hex digits, so the buffer has room. to_chars writes lower case and no
  // closing zero, hence the loop up to `end`: 6699 comes as "1a2b" and leaves as "0x1A2B".
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
  std::string text = "0x";
  for (const char* digit = digits; digit != end; ++digit)
    text += static_cast<char>(*digit >= 'a' ? *digit - 'a' + 'A' : *digit);
  return text;
}

// The comma comes first, so this cannot write an object's first key; callers write that one
// themselves.
void Key(std::string& out, std::string_view key) {
  out += ", ";
  AppendJsonString(out, key);
  out += ": ";
}

// An enum value as its key: signed in decimal for a signed type's own values.
std::string EnumKey(const Label& label, std::uint64_t pattern) {
  const std::optional<ScalarFormat> format = ScalarFormatNamed(label.type);
  // A one-byte signed pattern of 0xFF goes out as "-1", but under bits as "255", since a bit range
  // has no sign. EnumOf sorts by the same rule.
  if (!label.bits && format && format->kind == ScalarKind::kSigned)
    return std::to_string(SignedValue(pattern, format->width));
  return std::to_string(pattern);
}

// One label on one line; `at` as 0x hex in the image, in decimal within a type.
void AppendLabel(std::string& out, const Label& label, bool in_type) {
  out += "{\"name\": ";
  AppendJsonString(out, label.name);
  Key(out, "at");
  if (in_type) {
    out += std::to_string(label.at);
  } else {
    // Hex has to be a string, as JSON numbers have no hex form; ReadLabels takes either for `at`.
    AppendJsonString(out, HexOf(label.at));
  }
  Key(out, "type");
  AppendJsonString(out, label.type);
  // The comma operator keeps both writes under the one `if`. A size of 0 stands for a type without
  // one, and ReadLabels would refuse the file if it were written.
  if (label.size > 0) Key(out, "size"), out += std::to_string(label.size);
  if (label.bits)
    Key(out, "bits"), out += "[" + std::to_string(label.bits->first) + ", " + std::to_string(label.bits->last) + "]";
  if (!label.enum_names.empty()) {
    Key(out, "enum");
    out += '{';
    for (const EnumName& name : label.enum_names) {
      if (&name != &label.enum_names.front()) out += ", ";
      AppendJsonString(out, EnumKey(label, name.pattern));
      out += ": ";
      AppendJsonString(out, name.name);
    }
    out += '}';
  }
  if (label.count) Key(out, "count"), out += std::to_string(*label.count);
  if (!label.comment.empty()) Key(out, "comment"), AppendJsonString(out, label.comment);
  if (!label.colour.empty()) Key(out, "colour"), AppendJsonString(out, label.colour);
  out += '}';
}

void AppendLabels(std::string& out, const std::vector<Label>& labels, bool in_type, std::string_view indent) {
  out += '[';
  for (const Label& label : labels) {
    out += &label == &labels.front() ? "\n" : ",\n";
    out += indent;
    AppendLabel(out, label, in_type);
  }
  out += ']';
}

// "0x1234 u32", "0x2000 ride count 255", "0x150 u8 bits 3-5".
std::string Placement(const Label& label) {
  std::string text = HexOf(label.at) + " " + label.type;
  if (label.size > 0) text += " size " + std::to_string(label.size);
  if (label.bits) text += " bits " + std::to_string(label.bits->first) + "-" + std::to_string(label.bits->last);
  if (label.count) text += " count " + std::to_string(*label.count);
  return text;
}

template <typename Item>
const Item* Named(const std::vector<Item>& items, const std::string& name) {
  const auto found = std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.name == name; });
  return found == items.end() ? nullptr : &*found;
}

}  // namespace

std::string WriteLabels(const LabelsFile& labels) {
  std::string out = "{\"pkbrle-labels\": 1";
  if (labels.kind) Key(out, "kind"), AppendJsonString(out, KindName(*labels.kind));
  Key(out, "labels");
  AppendLabels(out, labels.labels, false, "  ");
  if (!labels.types.empty()) {
    Key(out, "types");
    out += '{';
    // Types go out in the order held and their keys in a fixed order, whatever order they were
    // read in, so a second writing gives the same text.
    for (const LabelType& type : labels.types) {
      out += &type == &labels.types.front() ? "\n  " : ",\n  ";
      AppendJsonString(out, type.name);
      out += ": {\"size\": " + std::to_string(type.size);
      if (!type.comment.empty()) Key(out, "comment"), AppendJsonString(out, type.comment);
      Key(out, "fields");
      AppendLabels(out, type.fields, true, "    ");
      out += '}';
    }
    out += '}';
  }
  out += "}\n";
  return out;
}

MergedLabels MergeLabels(const LabelsFile& ours, const LabelsFile& theirs) {
  // Everything of ours is kept in its order, and theirs is only appended. The lookups below search
  // `ours` and not the growing copy, so push_back cannot disturb the pointers they return.
  MergedLabels merged{ours, {}};
  // Kinds conflict only when both files give one; if ours has none, theirs is taken without a
  // report.
  if (ours.kind != theirs.kind && ours.kind && theirs.kind)
    merged.conflicts.push_back("kind: " + std::string(KindName(*ours.kind)) + " here, " +
                               std::string(KindName(*theirs.kind)) + " in the other file");
  if (!ours.kind) merged.labels.kind = theirs.kind;
  for (const Label& label : theirs.labels) {
    // If ours lacks the name, their label is added. If both place it alike, ours stands, and a
    // different comment, colour or enum of theirs is dropped without a report. Otherwise ours
    // stands and a line is added, such as "cash: 0x1234 u32 here, 0x1238 u32 in the other file".
    const Label* own = Named(ours.labels, label.name);
    if (!own)
      merged.labels.labels.push_back(label);
    else if (!own->PlacedAs(label))
      merged.conflicts.push_back(label.name + ": " + Placement(*own) + " here, " + Placement(label) +
                                 " in the other file");
  }
  for (const LabelType& type : theirs.types) {
    const LabelType* own = Named(ours.types, type.name);
    if (!own)
      merged.labels.types.push_back(type);
    else if (!own->PlacedAs(type))
      merged.conflicts.push_back("type " + type.name + ": its size or fields differ from the other file's");
  }
  return merged;
}

}  // namespace pkb
