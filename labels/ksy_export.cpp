/*
 * Turns a LabelsFile into the text of a Kaitai Struct description, or into the message of the
 * first name clash. Names are lower-cased and claimed in scopes, and a second claim throws
 * NameClash, which ExportKsy catches. Writing the labels and the fields of types also gathers the
 * enums and bit-range types they need, so those are put into the text only after all instances
 * have been written.
 */
#include "labels/ksy_export.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "labels/json_text.h"

namespace pkb {

namespace {

// A type of its own, so that ExportKsy turns only clashes into a message and lets other exceptions
// through.
class NameClash : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string LowerCase(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower;
}

// Kaitai's names of the integer and float types.
std::string KaitaiScalar(const ScalarFormat& format) {
  // Kaitai names a type by kind, width in bytes and byte order, as in u2le. A single byte has no
  // order, so u1 gets no suffix.
  const char letter = format.kind == ScalarKind::kUnsigned ? 'u' : format.kind == ScalarKind::kSigned ? 's' : 'f';
  std::string name = letter + std::to_string(format.width);
  if (format.width > 1) name += format.order == ByteOrder::kBig ? "be" : "le";
  return name;
}

// The names in one scope, each once whatever its case.
class Scope {
 public:
  explicit Scope(std::string what) : what_(std::move(what)) {}
  std::string Take(std::string_view name) {
    std::string id = LowerCase(name);
    // emplace leaves an existing entry alone, so on a clash place->second is still the first name
    // as it was spelled: Header and then header are reported in both spellings.
    const auto [place, fresh] = taken_.emplace(id, std::string(name));
    if (!fresh)
      throw NameClash(what_ + " \"" + place->second + "\" and \"" + std::string(name) +
                      "\" have the same Kaitai name \"" + id + "\"");
    return id;
  }

 private:
  std::string what_;
  std::map<std::string, std::string> taken_;
};

// Good for one Export: the scopes keep the names taken, so a second run would clash with its own
// types. The LabelsFile is held by reference and must outlive the exporter.
class Exporter {
 public:
  explicit Exporter(const LabelsFile& labels) : labels_(labels), types_("the types"), enums_("the enums") {}

  std::string Export() {
    // All type names are claimed before any instance is written, because a label or field may use
    // a type that comes later in the list.
    for (const LabelType& type : labels_.types) type_ids_[type.name] = types_.Take(type.name);
    std::string instances = Instances(labels_.labels, "", "  ");
    std::string types;
    for (const LabelType& type : labels_.types) {
      types += "  " + type_ids_[type.name] + ":\n";
      if (!type.comment.empty()) types += "    doc: " + Quoted(type.comment) + "\n";
      // An empty map has to be written as {}, since a YAML key with nothing after it holds null.
      types += "    instances:" + std::string(type.fields.empty() ? " {}\n" : "\n");
      types += Instances(type.fields, type_ids_[type.name], "      ");
    }
    // Must come after both uses of Instances, which fill bits_types_. The map is sorted, so the
    // order of these types does not depend on the order of the labels.
    for (const auto& [key, id] : bits_types_) {
      types += "  " + id + ":\n    seq:\n      - id: raw\n        type: " + key.first + "\n";
      types += "    instances:\n      value:\n        value: (raw >> " + std::to_string(key.second.first) + ") & " +
               Mask(key.second) + "\n";
    }
    std::string text = "meta:\n  id: pkbrle_labels\n  encoding: ISO-8859-1\n";
    text += "instances:" + std::string(labels_.labels.empty() ? " {}\n" : "\n") + instances;
    if (!types.empty()) text += "types:\n" + types;
    if (!enums_text_.empty()) text += "enums:\n" + enums_text_;
    return text;
  }

 private:
  static std::string Quoted(std::string_view text) {
    std::string quoted;
    // A JSON string is also a double-quoted YAML scalar, so a comment with colons, quotes or
    // newlines stays on one line.
    AppendJsonString(quoted, text);
    return quoted;
  }

  static std::string Mask(const std::pair<int, int>& bits) {
    const int count = bits.second - bits.first + 1;
    // Both ends of the range count: bits 4 to 6 are 3 bits and give the mask 7. All 64 bits are a
    // separate case because shifting a 64-bit value by 64 is undefined.
    return count >= 64 ? "0xffffffffffffffff" : std::to_string((std::uint64_t{1} << count) - 1);
  }

  std::string Instances(const std::vector<Label>& labels, const std::string& owner, const std::string& indent) {
    Scope scope(owner.empty() ? "the labels" : "the fields of " + owner);
    std::string text;
    for (const Label& label : labels) {
      const std::string id = scope.Take(label.name);
      text += indent + id + ":\n";
      const std::string inner = indent + "  ";
      text += inner + "pos: " + std::to_string(label.at) + "\n";
      // All enums share one scope, so a field's enum takes its type's id in front: the field kind
      // of header gives header_kind.
      text += TypeLines(label, owner.empty() ? id : owner + "_" + id, inner);
      if (label.count) text += inner + "repeat: expr\n" + inner + "repeat-expr: " + std::to_string(*label.count) + "\n";
      if (!label.comment.empty()) text += inner + "doc: " + Quoted(label.comment) + "\n";
    }
    return text;
  }

  std::string TypeLines(const Label& label, const std::string& enum_id, const std::string& indent) {
    if (label.type == "text") return indent + "type: strz\n" + indent + "size: " + std::to_string(label.size) + "\n";
    if (label.type == "bytes") return indent + "size: " + std::to_string(label.size) + "\n";
    const std::optional<ScalarFormat> format = ScalarFormatNamed(label.type);
    if (!format) {
      // A type that is not text, bytes or a scalar must be defined in this labels file, as the
      // result of FindType is used unchecked.
      const LabelType& type = *labels_.FindType(label.type);
      // With a size, Kaitai reads the type from a substream of its own, so the pos of each field
      // counts from the start of the structure and not of the file.
      return indent + "type: " + type_ids_[type.name] + "\n" + indent + "size: " + std::to_string(type.size) + "\n";
    }
    if (label.bits) {
      const auto key = std::make_pair(KaitaiScalar(*format), std::make_pair(label.bits->first, label.bits->last));
      // Labels with the same scalar and the same bits share one type: bits 4 to 6 of a u1 give
      // bits_u1_4_6, claimed only the first time.
      auto found = bits_types_.find(key);
      if (found == bits_types_.end())
        found = bits_types_
                    .emplace(key, types_.Take("bits_" + key.first + "_" + std::to_string(label.bits->first) + "_" +
                                              std::to_string(label.bits->last)))
                    .first;
      return indent + "type: " + found->second + "\n";
    }
    std::string text = indent + "type: " + KaitaiScalar(*format) + "\n";
    if (!label.enum_names.empty()) text += indent + "enum: " + Enum(label, enum_id) + "\n";
    return text;
  }

  std::string Enum(const Label& label, const std::string& id) {
    const std::string name = enums_.Take(id);
    enums_text_ += "  " + name + ":\n";
    // Has a value here, because TypeLines asks for an enum only after finding the label's scalar
    // format.
    const std::optional<ScalarFormat> format = ScalarFormatNamed(label.type);
    std::set<std::string> ids;
    for (const EnumName& value : label.enum_names) {
      const bool is_signed = format->kind == ScalarKind::kSigned;
      const std::string key =
          is_signed ? std::to_string(SignedValue(value.pattern, format->width)) : std::to_string(value.pattern);
      std::string value_id = KsyEnumId(value.name);
      if (!ids.insert(value_id).second) ids.insert(value_id += "_" + key.substr(key.front() == '-' ? 1 : 0));
      enums_text_ += "    " + key + ":\n      id: " + value_id + "\n";
      // The id may have lost capitals or punctuation, so the name as written is kept as the doc.
      if (value_id != value.name) enums_text_ += "      doc: " + Quoted(value.name) + "\n";
    }
    return name;
  }

  const LabelsFile& labels_;
  Scope types_;
  Scope enums_;
  std::map<std::string, std::string> type_ids_;
  std::map<std::pair<std::string, std::pair<int, int>>, std::string> bits_types_;
  std::string enums_text_;
};

}  // namespace

// Works byte by byte, so a letter outside ASCII becomes one underscore for each of its bytes.
// Big-Endian gives big_endian; 3D starts with no letter and gives v_3d, and an empty name gives
// v_.
std::string KsyEnumId(std::string_view name) {
  std::string id = LowerCase(name);
  for (char& c : id)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) c = '_';
  if (id.empty() || !(id.front() >= 'a' && id.front() <= 'z')) id = "v_" + id;
  return id;
}

KsyExport ExportKsy(const LabelsFile& labels) {
  try {
    return {Exporter(labels).Export(), {}};
  } catch (const NameClash& clash) {
    return {std::nullopt, clash.what()};
  }
}

}  // namespace pkb
