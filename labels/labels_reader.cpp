// Reading a labels file: its JSON, then each label and type checked, each
// fault with the line it is on.
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

#include "base/numbers.h"
#include "labels/json_reader.h"
#include "labels/labels_file.h"

namespace pkb {

namespace {

// Throws with the line of `where`; ReadLabels catches it, or LabelList::Take for an item of the
// top-level list.
[[noreturn]] void Fail(const JsonValue& where, const std::string& message) { throw LineFault(where.line, message); }

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsNameCharacter(char c) { return IsLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

bool IsName(std::string_view text) {
  return !text.empty() && IsLetter(text.front()) && std::all_of(text.begin(), text.end(), IsNameCharacter);
}

const JsonValue& ObjectOf(const JsonValue& value, const std::string& what) {
  if (value.kind != JsonValue::Kind::kObject) Fail(value, what + " must be an object");
  return value;
}

// Every key of `object` is one of `known`.
void OnlyKeys(const JsonValue& object, std::initializer_list<std::string_view> known, const std::string& what) {
  for (std::size_t i = 0; i < object.keys.size(); ++i)
    if (std::find(known.begin(), known.end(), object.keys[i]) == known.end())
      Fail(object.items[i], "unknown key \"" + object.keys[i] + "\" in " + what);
}

const JsonValue& Required(const JsonValue& object, std::string_view key, const std::string& what) {
  const JsonValue* value = object.Find(key);
  if (!value) Fail(object, what + " has no \"" + std::string(key) + "\"");
  return *value;
}

std::string StringOf(const JsonValue& value, const std::string& what) {
  if (value.kind != JsonValue::Kind::kString) Fail(value, what + " must be a string");
  return value.text;
}

// A whole number not below 0, written as a JSON number (or, where `text` is
// allowed, as a string in decimal or 0x hex).
std::int64_t CountOf(const JsonValue& value, const std::string& what, bool text_too = false) {
  const bool number = value.kind == JsonValue::Kind::kNumber;
  const bool string = text_too && value.kind == JsonValue::Kind::kString;
  // A JSON number is kept as text, so -1, 1.5 and 1e3 are refused here, each having a character
  // that is no digit. A string is left to ReadOffset.
  const bool plain_digits =
      number && std::all_of(value.text.begin(), value.text.end(), [](char c) { return c >= '0' && c <= '9'; });
  const std::optional<std::int64_t> read = plain_digits || string ? ReadOffset(value.text) : std::nullopt;
  if (!read)
    Fail(value, what + " must be a whole number from 0 to 2^63 - 1" +
                    (text_too ? std::string(", or a string of one in decimal or 0x hex") : std::string()));
  return *read;
}

std::string LabelWhat(const std::string& name) { return "label \"" + name + "\""; }

bool IsSizedType(std::string_view type) { return type == "text" || type == "bytes"; }
bool IsBuiltIn(std::string_view type) { return IsSizedType(type) || ScalarFormatNamed(type).has_value(); }

std::optional<BitRange> BitsOf(const JsonValue& object, const ScalarFormat* integer, const std::string& what) {
  const JsonValue* bits = object.Find("bits");
  if (!bits) return std::nullopt;
  if (!integer) Fail(*bits, what + ": bits are only for integer types");
  if (bits->kind != JsonValue::Kind::kArray || bits->items.size() != 2)
    Fail(*bits, what + ": bits must be [first, last]");
  const std::int64_t first = CountOf(bits->items[0], what + ": the first bit");
  const std::int64_t last = CountOf(bits->items[1], what + ": the last bit");
  const int width = integer->width * 8;
  // CountOf has already ruled out negatives, so this puts both ends inside the integer: for a u16
  // the width is 16, so [3, 5] and [15, 15] pass while [8, 16] fails. The bound also makes the
  // casts to int below lossless.
  if (first > last || last >= width)
    Fail(*bits, what + ": bits must be [first, last] with first <= last < " + std::to_string(width));
  return BitRange{static_cast<int>(first), static_cast<int>(last)};
}

std::vector<EnumName> EnumOf(const JsonValue& object, const ScalarFormat* integer, const std::optional<BitRange>& bits,
                             const std::string& what) {
  const JsonValue* names = object.Find("enum");
  if (!names) return {};
  if (!integer) Fail(*names, what + ": enum is only for integer types");
  ObjectOf(*names, what + ": enum");
  std::vector<EnumName> enum_names;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < names->keys.size(); ++i) {
    const JsonValue& name = names->items[i];
    // With bits, a key is a value of the bit range and not of the whole integer, so it is parsed
    // against the range's own width. This is why LabelOf reads the bits first.
    const ParsedScalar value =
        bits ? ParseBitField(names->keys[i], bits->count()) : ParseScalar(names->keys[i], *integer);
    if (!value.pattern) Fail(name, what + ": enum value " + value.fault);
    const std::string text = StringOf(name, what + ": an enum name");
    if (text.empty()) Fail(name, what + ": an enum name is empty");
    // A value is typed as a number or a name: a name that reads as a number could mean either.
    if (ReadTypedNumber(text)) Fail(name, what + ": the enum name \"" + text + "\" reads as a number");
    if (!seen.insert(text).second) Fail(name, what + ": the enum name \"" + text + "\" is given twice");
    // Compared by pattern and not by the key's spelling, so two ways of writing one number still
    // collide.
    for (const EnumName& earlier : enum_names)
      if (earlier.pattern == *value.pattern) Fail(name, what + ": enum value " + names->keys[i] + " is named twice");
    enum_names.push_back({*value.pattern, text});
  }
  // In the order of their values, signed or not.
  const bool is_signed = !bits && integer->kind == ScalarKind::kSigned;
  std::sort(enum_names.begin(), enum_names.end(), [&](const EnumName& a, const EnumName& b) {
    if (is_signed) return SignedValue(a.pattern, integer->width) < SignedValue(b.pattern, integer->width);
    return a.pattern < b.pattern;
  });
  return enum_names;
}

// One label or field, with what can be checked before every type is known.
Label LabelOf(const JsonValue& value, const std::string& where) {
  ObjectOf(value, where);
  Label label;
  label.line = value.line;
  label.name = StringOf(Required(value, "name", where), where + ": the name");
  if (!IsName(label.name))
    Fail(value, where + ": the name \"" + label.name + "\" is not letters, digits and '_' (a letter first)");
  const std::string what = LabelWhat(label.name);
  OnlyKeys(value, {"name", "at", "type", "size", "bits", "enum", "count", "comment", "colour"}, what);
  // Only `at` may be a string: "0x1234" and 4660 give the same offset. Size, count and bits must
  // be JSON numbers.
  label.at = CountOf(Required(value, "at", what), what + ": at", true);
  label.type = StringOf(Required(value, "type", what), what + ": the type");
  const JsonValue* size = value.Find("size");
  if (IsSizedType(label.type) && !size) Fail(value, what + ": " + label.type + " needs a size");
  if (size && !IsSizedType(label.type)) Fail(*size, what + ": a size is only for text and bytes");
  if (size) {
    label.size = CountOf(*size, what + ": the size");
    if (label.size == 0) Fail(*size, what + ": the size must be at least 1");
  }
  // The name of one of the file's own types, or an unknown one, gives no scalar here. It is no
  // fault yet, since the types are not at hand; Checker::TypeOf looks it up later.
  const std::optional<ScalarFormat> scalar = ScalarFormatNamed(label.type);
  const ScalarFormat* integer = scalar && scalar->kind != ScalarKind::kFloat ? &*scalar : nullptr;
  label.bits = BitsOf(value, integer, what);
  label.enum_names = EnumOf(value, integer, label.bits, what);
  if (const JsonValue* count = value.Find("count")) {
    label.count = CountOf(*count, what + ": the count");
    // A count of 1 is not the same as no count: PlacedAs compares the optional itself, so the two
    // are placed differently.
    if (*label.count == 0) Fail(*count, what + ": the count must be at least 1");
  }
  if (const JsonValue* comment = value.Find("comment")) label.comment = StringOf(*comment, what + ": the comment");
  if (const JsonValue* colour = value.Find("colour")) label.colour = StringOf(*colour, what + ": the colour");
  return label;
}

// FNV-1a of a name, for the table below.
std::uint32_t NameHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

// A name given twice among `labels`: an open-addressed table of their
// numbers, which a file of half a million labels fills in a few milliseconds.
void UniqueNames(const std::vector<Label>& labels, const std::string& where) {
  constexpr std::uint32_t kEmpty = ~std::uint32_t{0};
  // A power of two lets `& (capacity - 1)` stand for the remainder. Twice the number of labels
  // keeps the table at most half full, so the probe below always meets an empty slot and ends.
  // With 8 labels the capacity is 16, with 9 it is 32.
  std::size_t capacity = 16;
  while (capacity < 2 * labels.size()) capacity *= 2;
  std::vector<std::uint32_t> slots(capacity, kEmpty);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const std::string& name = labels[i].name;
    std::size_t slot = NameHash(name) & (capacity - 1);
    // A taken slot sends the probe to the next one, wrapping at the end. Different names can land
    // on the same slot, so the names themselves are compared; the fault goes to the later of the
    // two labels.
    for (; slots[slot] != kEmpty; slot = (slot + 1) & (capacity - 1))
      if (labels[slots[slot]].name == name)
        throw LineFault(labels[i].line, where + "the name \"" + name + "\" is given twice");
    slots[slot] = static_cast<std::uint32_t>(i);
  }
}

// Each item's JSON is let go once it is read, so the labels take its memory
// rather than more of their own.
std::vector<Label> LabelsOf(JsonValue& list, const std::string& where) {
  if (list.kind != JsonValue::Kind::kArray) Fail(list, where + " must be an array");
  std::vector<Label> labels;
  labels.reserve(list.items.size());
  const std::string what = "a label of " + where;
  for (JsonValue& item : list.items) {
    labels.push_back(LabelOf(item, what));
    item = JsonValue{};
  }
  return labels;
}

std::vector<LabelType> TypesOf(JsonValue* types) {
  if (!types) return {};
  ObjectOf(*types, "\"types\"");
  std::vector<LabelType> read;
  for (std::size_t i = 0; i < types->keys.size(); ++i) {
    const std::string& name = types->keys[i];
    JsonValue& value = types->items[i];
    const std::string what = "type \"" + name + "\"";
    if (!IsName(name)) Fail(value, what + ": the name is not letters, digits and '_' (a letter first)");
    // Built-in names are tried first when a label's size and leaves are worked out, so a file's
    // own type of such a name could never be reached.
    if (IsBuiltIn(name)) Fail(value, what + ": the name is that of a built-in type");
    ObjectOf(value, what);
    OnlyKeys(value, {"size", "fields", "comment"}, what);
    LabelType type{name, CountOf(Required(value, "size", what), what + ": the size"), {}, {}, value.line};
    if (type.size == 0) Fail(value, what + ": the size must be at least 1");
    JsonValue* fields = value.Find("fields");
    if (!fields) Fail(value, what + " has no \"fields\"");
    type.fields = LabelsOf(*fields, what + "'s fields");
    if (const JsonValue* comment = value.Find("comment")) type.comment = StringOf(*comment, what + ": the comment");
    UniqueNames(type.fields, what + ": ");
    read.push_back(std::move(type));
  }
  return read;
}

// What the file's labels and types make of each other once all are read.
class Checker {
 public:
  explicit Checker(const LabelsFile& file) : file_(file) {}

  void Check() {
    // Goes first so that a type that holds itself, or a field of unknown type, is reported even
    // when no label uses it.
    for (const LabelType& type : file_.types) LeavesOfType(type);
    for (const LabelType& type : file_.types)
      for (const Label& field : type.fields) {
        const std::int64_t end = EndOf(field);
        // A field may end exactly at the type's size: in a type of 16, a u16 at 14 ends at 16 and
        // passes, at 15 it ends at 17 and fails.
        if (end > type.size)
          throw LineFault(field.line, "field \"" + field.name + "\" of type \"" + type.name + "\" ends at " +
                                      std::to_string(end) + ", outside the type's size of " +
                                      std::to_string(type.size));
      }
    // Only the overflow matters: the sum itself is dropped, but a file whose leaves together pass
    // 2^63 - 1 is refused at the label that tips it over.
    std::int64_t total = 0;
    for (const Label& label : file_.labels) {
      EndOf(label);
      total = Add(total, LeavesOf(label), label);
    }
  }

 private:
  [[noreturn]] static void TooMany(const Label& label) {
    throw LineFault(label.line, LabelWhat(label.name) + " has more values than can be counted");
  }
  static std::int64_t Add(std::int64_t a, std::int64_t b, const Label& label) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) TooMany(label);
    return sum;
  }
  static std::int64_t Times(std::int64_t a, std::int64_t b, const Label& label) {
    std::int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product)) TooMany(label);
    return product;
  }

  const LabelType& TypeOf(const Label& label) const {
    const LabelType* type = file_.FindType(label.type);
    if (!type) throw LineFault(label.line, LabelWhat(label.name) + ": unknown type \"" + label.type + "\"");
    return *type;
  }

  // The size of one element, not of the whole array. A type of the file gives its declared size,
  // whatever its fields cover.
  std::int64_t ElementSize(const Label& label) const {
    if (IsSizedType(label.type)) return label.size;
    if (const auto scalar = ScalarFormatNamed(label.type)) return scalar->width;
    return TypeOf(label).size;
  }

  // One past the label's last byte.
  std::int64_t EndOf(const Label& label) const {
    // A label at 0x2000 with 255 elements of 16 bytes spans 4080 bytes and ends at 0x2FF0. The
    // product and the sum can each overflow, and both give the same fault.
    std::int64_t span = 0, end = 0;
    if (__builtin_mul_overflow(ElementSize(label), label.count.value_or(1), &span) ||
        __builtin_add_overflow(label.at, span, &end))
      throw LineFault(label.line, LabelWhat(label.name) + " ends past the largest offset");
    return end;
  }

  std::int64_t LeavesOf(const Label& label) {
    const std::int64_t each = IsBuiltIn(label.type) ? 1 : LeavesOfType(TypeOf(label));
    return Times(each, label.count.value_or(1), label);
  }

  std::int64_t LeavesOfType(const LabelType& type) {
    // Each type is counted once and remembered. Otherwise types nested several deep and used by
    // several fields would be counted again at each use, at a cost that multiplies with each
    // level.
    if (const auto known = leaves_.find(type.name); known != leaves_.end()) return known->second;
    // `open_` holds the types being counted on the current path. Meeting one again means a cycle,
    // such as a ride with a field of type car and a car with a field of type ride; without this
    // test the recursion would not end.
    if (!open_.insert(type.name).second) throw LineFault(type.line, "type \"" + type.name + "\" holds itself");
    std::int64_t total = 0;
    for (const Label& field : type.fields) total = Add(total, LeavesOf(field), field);
    open_.erase(type.name);
    leaves_[type.name] = total;
    return total;
  }

  const LabelsFile& file_;
  std::map<std::string, std::int64_t, std::less<>> leaves_;
  std::set<std::string, std::less<>> open_;
};

std::optional<PackedKind> KindOf(const JsonValue* kind) {
  if (!kind) return std::nullopt;
  const std::string name = StringOf(*kind, "\"kind\"");
  if (name == "sv4") return PackedKind::kSavedGame;
  if (name == "td4") return PackedKind::kTrackDesign;
  Fail(*kind, "\"kind\" must be \"sv4\" or \"td4\"");
}

// The labels of the top-level "labels" array, read item by item while the
// JSON is read, so that a long list never stands as JSON in memory. Its first
// fault waits until the rest of the file has been looked at: a file that is
// no labels file, or of another version, says that first.
class LabelList {
 public:
  void Take(JsonValue&& item) {
    if (fault_) return;
    // The fault is held and not thrown, so that it does not break off the JSON reader that is
    // calling. Exceptions other than LineFault pass through.
    try {
      labels_.push_back(LabelOf(item, "a label of \"labels\""));
    } catch (const LineFault& fault) {
      fault_.emplace(fault.line(), fault.what());
    }
  }

  std::vector<Label> Labels() {
    // The held fault comes out here, once the version, keys, kind and types have passed. The
    // labels are moved out, so this serves one call.
    if (fault_) throw *fault_;
    return std::move(labels_);
  }

 private:
  std::vector<Label> labels_;
  std::optional<LineFault> fault_;
};

// The order of the checks decides which fault is reported. The version stands before the unknown
// keys, so that a file of another version is told so and not faulted for a key it may rightly
// have. Names and sizes come last, as they need all labels and types.
LabelsFile LabelsOfDocument(JsonValue& document, LabelList& list) {
  ObjectOf(document, "a labels file");
  const JsonValue* version = document.Find("pkbrle-labels");
  if (!version) Fail(document, "not a labels file: it has no \"pkbrle-labels\"");
  if (version->kind != JsonValue::Kind::kNumber || version->text != "1")
    Fail(*version, "labels file version " + version->text + " is not known here (only 1)");
  OnlyKeys(document, {"pkbrle-labels", "kind", "labels", "types"}, "a labels file");
  LabelsFile file;
  file.kind = KindOf(document.Find("kind"));
  file.types = TypesOf(document.Find("types"));
  // The items have already gone to `list`, so only the kind of this value is looked at. A file
  // without the key has no labels, which is allowed.
  if (const JsonValue* labels = document.Find("labels")) {
    if (labels->kind != JsonValue::Kind::kArray) Fail(*labels, "\"labels\" must be an array");
    file.labels = list.Labels();
  }
  UniqueNames(file.labels, "");
  Checker(file).Check();
  return file;
}

}  // namespace

// Comment, colour and enum names are left out, so two files may differ in them without a conflict
// in MergeLabels.
bool Label::PlacedAs(const Label& other) const {
  return at == other.at && type == other.type && size == other.size && bits == other.bits && count == other.count;
}

bool LabelType::PlacedAs(const LabelType& other) const {
  // Fields are compared in order, so the same fields listed differently make a different type.
  // This form of std::equal is false when the numbers of fields differ.
  return size == other.size &&
         std::equal(fields.begin(), fields.end(), other.fields.begin(), other.fields.end(),
                    [](const Label& a, const Label& b) { return a.name == b.name && a.PlacedAs(b); });
}

const LabelType* LabelsFile::FindType(std::string_view name) const {
  const auto found = std::find_if(types.begin(), types.end(), [&](const LabelType& type) { return type.name == name; });
  return found == types.end() ? nullptr : &*found;
}


LabelsReading ReadLabels(std::string_view text) {
  LabelList list;
  JsonReading json = ReadJson(text, "labels", [&list](JsonValue&& item) { list.Take(std::move(item)); });
  // Bad JSON wins over a label fault already held in `list`, even one from earlier in the text.
  if (!json.value) return {std::nullopt, {json.fault.line, json.fault.message}};
  try {
    return {LabelsOfDocument(*json.value, list), {}};
  } catch (const LineFault& fault) {
    return {std::nullopt, {fault.line(), fault.what()}};
  }
}

}  // namespace pkb
