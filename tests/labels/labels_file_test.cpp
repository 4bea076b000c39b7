/*
 * Checks the labels file from text to data and back. ReadLabels gives either the labels and types
 * or the first fault with its line, WriteLabels gives the one text form of a set of labels, and
 * MergeLabels joins two sets and lists where they disagree. The tests chain them: what is written
 * must read back and be written the same again, and a merge must pass as a labels file like one
 * made by hand.
 */
#include "labels/labels_file.h"

#include <gtest/gtest.h>

#include <string>

#include "labels_test_support.h"

namespace pkb {
namespace {

using testing::kParkLabels;
using testing::LabelsOf;

TEST(ReadLabels, ReadsEveryPartOfALabel) {
  // Labels keep the order of the file, so the checks below reach them by index.
  const LabelsFile labels = LabelsOf(kParkLabels);
  EXPECT_EQ(labels.kind, PackedKind::kSavedGame);
  // The count has to hold before the indexes below are used, so a wrong one ends the test.
  ASSERT_EQ(labels.labels.size(), 6u);
  const Label& cash = labels.labels[0];
  EXPECT_EQ(cash.name, "cash");
  EXPECT_EQ(cash.at, 0x1234);
  EXPECT_EQ(cash.type, "u32");
  EXPECT_EQ(cash.comment, "money in the park");
  EXPECT_EQ(cash.line, 3);
  EXPECT_EQ(labels.labels[1].size, 32);
  EXPECT_EQ(labels.labels[2].enum_names, (std::vector<EnumName>{{0, "sunny"}, {1, "cloudy"}}));
  EXPECT_EQ(labels.labels[3].bits, (BitRange{3, 5}));
  EXPECT_EQ(labels.labels[4].count, 4);
  const LabelType* ride = labels.FindType("ride");
  // FindType gives a null pointer for an unknown name, and the lines below read through it.
  ASSERT_NE(ride, nullptr);
  EXPECT_EQ(ride->size, 16);
  ASSERT_EQ(ride->fields.size(), 2u);
  EXPECT_EQ(ride->fields[1].name, "price");
  EXPECT_EQ(ride->fields[1].at, 2);
}

// A file of one label (on line 2) and, where given, types (from line 3 on).
std::string FileOf(const std::string& label, const std::string& types = "") {
  return "{\"pkbrle-labels\": 1, \"labels\": [\n" + label + "]" + (types.empty() ? "" : ",\n\"types\": " + types) + "}";
}

// A text with its expected fault. An empty message means that the text must be accepted, and the
// line is then ignored.
struct BadFile {
  std::string text;
  int line;
  std::string message;
};

TEST(ReadLabels, TellsWhatIsWrongAndOnWhichLine) {
  const std::string ride = R"({"ride": {"size": 4, "fields": [
{"name": "kind", "at": 0, "type": "u8"},
{"name": "price", "at": 3, "type": "u16"}]}})";
  // Some cases sit right at a limit. A u16 at 2^63 - 2 would end at 2^63, one past the largest
  // offset, while 2^63 - 1 single bytes from 0 just fit and are accepted. In the last case the
  // bytes fit, but 2^62 elements of two fields each make 2^63 values, too many for a signed 64-bit
  // count. With bits the enum range follows the bits, not the type: two bits hold 0 to 3, so 4 is
  // refused for a u8. Types that hold each other are refused because expanding them would not end.
  const BadFile cases[] = {
      {"{\"labels\": [}", 1, "expected a value but found '}'"},
      {"[]", 1, "a labels file must be an object"},
      {"{\"labels\": []}", 1, "not a labels file: it has no \"pkbrle-labels\""},
      {"{\"pkbrle-labels\": 2}", 1, "labels file version 2 is not known here (only 1)"},
      {"{\"pkbrle-labels\": 1, \"kind\": \"SV4\"}", 1, "\"kind\" must be \"sv4\" or \"td4\""},
      // The file's version is told before a fault of its labels, wherever it stands.
      {"{\"labels\": [{\"name\": \"x\"}],\n \"pkbrle-labels\": 2}", 2,
       "labels file version 2 is not known here (only 1)"},
      {"{\"pkbrle-labels\": 1,\n \"labels\": 5}", 2, "\"labels\" must be an array"},
      {"{\"pkbrle-labels\": 1,\n \"lables\": []}", 2, "unknown key \"lables\" in a labels file"},
      {FileOf(R"({"name": "x", "at": 0, "type": "u24"})"), 2, "label \"x\": unknown type \"u24\""},
      {FileOf(R"({"name": "x", "at": 0, "type": "ride"})"), 2, "label \"x\": unknown type \"ride\""},
      {FileOf(R"({"name": "x", "at": 0})"), 2, "label \"x\" has no \"type\""},
      {FileOf(R"({"at": 0, "type": "u8"})"), 2, "a label of \"labels\" has no \"name\""},
      {FileOf(R"({"name": "2x", "at": 0, "type": "u8"})"), 2,
       "a label of \"labels\": the name \"2x\" is not letters, digits and '_' (a letter first)"},
      {FileOf(R"({"name": "a.b", "at": 0, "type": "u8"})"), 2,
       "a label of \"labels\": the name \"a.b\" is not letters, digits and '_' (a letter first)"},
      {FileOf(R"({"name": "x", "at": 0, "type": "u8", "cout": 2})"), 2, "unknown key \"cout\" in label \"x\""},
      {FileOf(R"({"name": "x", "at": -1, "type": "u8"})"), 2,
       "label \"x\": at must be a whole number from 0 to 2^63 - 1, or a string of one in decimal or 0x hex"},
      {FileOf(R"({"name": "x", "at": "12h", "type": "u8"})"), 2,
       "label \"x\": at must be a whole number from 0 to 2^63 - 1, or a string of one in decimal or 0x hex"},
      {FileOf(R"({"name": "x", "at": 1.0, "type": "u8"})"), 2,
       "label \"x\": at must be a whole number from 0 to 2^63 - 1, or a string of one in decimal or 0x hex"},
      {FileOf(R"({"name": "x", "at": 0, "type": "text"})"), 2, "label \"x\": text needs a size"},
      {FileOf(R"({"name": "x", "at": 0, "type": "u8", "size": 2})"), 2,
       "label \"x\": a size is only for text and bytes"},
      {FileOf(R"({"name": "x", "at": 0, "type": "bytes", "size": 0})"), 2, "label \"x\": the size must be at least 1"},
      {FileOf(R"({"name": "x", "at": 0, "type": "u8", "count": 0})"), 2, "label \"x\": the count must be at least 1"},
      {FileOf(R"({"name": "x", "at": 0, "type": "f32", "bits": [0, 1]})"), 2,
       "label \"x\": bits are only for integer types"},
      {FileOf(R"({"name": "x", "at": 0, "type": "u8", "bits": [3, 8]})"), 2,
       "label \"x\": bits must be [first, last] with first <= last < 8"},
      {FileOf(R"({"name": "x", "at": 0, "type": "u16", "bits": [5, 4]})"), 2,
       "label \"x\": bits must be [first, last] with first <= last < 16"},
      {FileOf(R"({"name": "x", "at": 0, "type": "u8", "bits": [1]})"), 2, "label \"x\": bits must be [first, last]"},
      {FileOf(R"({"name": "x", "at": 0, "type": "text", "size": 2, "enum": {"0": "a"}})"), 2,
       "label \"x\": enum is only for integer types"},
      {FileOf(R"({"name": "x", "at": 0, "type": "u8", "enum": {"256": "a"}})"), 2,
       "label \"x\": enum value 256 is out of range for u8 (0 to 255)"},
      {FileOf(R"({"name": "x", "at": 0, "type": "u8", "bits": [0, 1], "enum": {"4": "a"}})"), 2,
       "label \"x\": enum value 4 is out of range for 2 bits (0 to 3)"},
      {FileOf(R"({"name": "x", "at": 0, "type": "u8", "enum": {"1": "a", "0x1": "b"}})"), 2,
       "label \"x\": enum value 0x1 is named twice"},
      {FileOf(R"({"name": "x", "at": 0, "type": "u8", "enum": {"1": "a", "2": "a"}})"), 2,
       "label \"x\": the enum name \"a\" is given twice"},
      {FileOf(R"({"name": "x", "at": 0, "type": "u8", "enum": {"200": "0x2"}})"), 2,
       "label \"x\": the enum name \"0x2\" reads as a number"},
      {FileOf(R"({"name": "x", "at": 0, "type": "u8", "enum": {"1": 7}})"), 2,
       "label \"x\": an enum name must be a string"},
      {FileOf("{\"name\": \"x\", \"at\": 0, \"type\": \"u8\"},\n{\"name\": \"x\", \"at\": 1, \"type\": \"u8\"}"), 3,
       "the name \"x\" is given twice"},
      {FileOf(R"({"name": "x", "at": "0x7FFFFFFFFFFFFFFE", "type": "u16"})"), 2,
       "label \"x\" ends past the largest offset"},
      {FileOf(R"({"name": "x", "at": 0, "type": "u8", "count": 9223372036854775807})", ""), 0, ""},
      {FileOf(R"({"name": "x", "at": 0, "type": "ride"})", ride), 5,
       "field \"price\" of type \"ride\" ends at 5, outside the type's size of 4"},
      {FileOf(R"({"name": "x", "at": 0, "type": "u8"})", R"({"u8": {"size": 1, "fields": []}})"), 3,
       "type \"u8\": the name is that of a built-in type"},
      {FileOf(R"({"name": "x", "at": 0, "type": "a"})",
              "{\"a\": {\"size\": 2, \"fields\": [{\"name\": \"b\", \"at\": 0, \"type\": \"b\"}]},\n"
              " \"b\": {\"size\": 2, \"fields\": [{\"name\": \"a\", \"at\": 0, \"type\": \"a\"}]}}"),
       3, "type \"a\" holds itself"},
      {FileOf(
           R"({"name": "x", "at": 0, "type": "a", "count": 4611686018427387904})",
           R"({"a": {"size": 1, "fields": [{"name": "b", "at": 0, "type": "u8"}, {"name": "c", "at": 0, "type": "u8"}]}})"),
       2, "label \"x\" has more values than can be counted"},
  };
  for (const BadFile& c : cases) {
    const LabelsReading read = ReadLabels(c.text);
    if (c.message.empty()) {
      EXPECT_TRUE(read.labels) << c.text << "\n" << read.fault.message;
      // An accepted text has no fault to compare, so the checks below must be skipped.
      continue;
    }
    EXPECT_FALSE(read.labels) << c.text;
    EXPECT_EQ(read.fault.line, c.line) << c.text;
    EXPECT_EQ(read.fault.message, c.message) << c.text;
  }
}

TEST(WriteLabels, WritesOneFormThatReadsBackToItself) {
  const std::string written = WriteLabels(LabelsOf(kParkLabels));
  // Offsets of labels are written as hex strings, those of fields as plain numbers. Optional parts
  // such as size, count, bits, enum and comment appear only where they are set, and labels keep
  // their order. The text ends in a newline.
  EXPECT_EQ(written, R"({"pkbrle-labels": 1, "kind": "sv4", "labels": [
  {"name": "cash", "at": "0x1234", "type": "u32", "comment": "money in the park"},
  {"name": "park_name", "at": "0x120", "type": "text", "size": 32},
  {"name": "weather", "at": "0x151", "type": "u8", "enum": {"0": "sunny", "1": "cloudy"}},
  {"name": "flags_mode", "at": "0x150", "type": "u8", "bits": [3, 5]},
  {"name": "counters", "at": "0x160", "type": "u16", "count": 4},
  {"name": "rides", "at": "0x2000", "type": "ride", "count": 255}], "types": {
  "ride": {"size": 16, "fields": [
    {"name": "kind", "at": 0, "type": "u8", "enum": {"1": "coaster"}},
    {"name": "price", "at": 2, "type": "u16"}]}}}
)");
  // Reading the written text and writing it again must change nothing, so saving a file twice
  // leaves it the same.
  EXPECT_EQ(WriteLabels(LabelsOf(written)), written);
}

TEST(WriteLabels, KeepsSignedEnumsCommentsColoursAndEscapes) {
  const std::string text = FileOf(
      R"({"name": "Temp", "at": 16, "type": "s8", "enum": {"1": "warm", "-1": "cold \"x\""}, "comment": "a\tb\u0001", "colour": "#FFCC00"})");
  const std::string written = WriteLabels(LabelsOf(text));
  EXPECT_NE(written.find(R"("enum": {"-1": "cold \"x\"", "1": "warm"}, "comment": "a\tb\u0001", "colour": "#FFCC00"})"),
            std::string::npos)
      << written;
  EXPECT_EQ(WriteLabels(LabelsOf(written)), written);
  // An enum value is held as the bit pattern of its type: -1 in an s8 is 0xFF. Sorting by pattern
  // would put it after 1, yet it comes first.
  EXPECT_EQ(LabelsOf(written).labels[0].enum_names[0].pattern, 0xFFu);
}

TEST(MergeLabels, AddsTheOthersLabelsAndReportsEachNamePlacedDifferently) {
  const LabelsFile ours = LabelsOf(kParkLabels);
  // Each entry tests another outcome: cash has another offset, counters another count, weather the
  // same place but other words, and guests is new. The type ride differs in a field's offset, and
  // shop is new.
  const LabelsFile theirs = LabelsOf(R"({"pkbrle-labels": 1, "kind": "td4", "labels": [
    {"name": "cash", "at": "0x1238", "type": "u32"},
    {"name": "weather", "at": "0x151", "type": "u8", "comment": "their own words"},
    {"name": "counters", "at": "0x160", "type": "u16", "count": 5},
    {"name": "guests", "at": "0x300", "type": "u16", "comment": "new"}],
    "types": {"ride": {"size": 16, "fields": [{"name": "kind", "at": 1, "type": "u8"}]},
              "shop": {"size": 2, "fields": []}}})");
  const MergedLabels merged = MergeLabels(ours, theirs);
  // Conflicts come in a set order: the kind, then labels, then types. Weather is not listed,
  // because a differing comment or a missing enum does not place a label differently.
  EXPECT_EQ(merged.conflicts, (std::vector<std::string>{
                                  "kind: sv4 here, td4 in the other file",
                                  "cash: 0x1234 u32 here, 0x1238 u32 in the other file",
                                  "counters: 0x160 u16 count 4 here, 0x160 u16 count 5 in the other file",
                                  "type ride: its size or fields differ from the other file's",
                              }));
  // Six labels of ours and guests; a label in conflict is not added a second time.
  ASSERT_EQ(merged.labels.labels.size(), 7u);
  EXPECT_EQ(merged.labels.labels[0].at, 0x1234);
  // For a name both files have, the whole label is ours, so the other file's comment is not taken
  // over even where ours is empty.
  EXPECT_EQ(merged.labels.labels[2].comment, "");  // ours kept
  EXPECT_EQ(merged.labels.labels[6].name, "guests");
  EXPECT_EQ(merged.labels.kind, PackedKind::kSavedGame);
  ASSERT_EQ(merged.labels.types.size(), 2u);
  // Ride keeps our field offset of 0 in place of their 1, the same rule as for labels.
  EXPECT_EQ(merged.labels.types[0].fields[0].at, 0);
  EXPECT_EQ(merged.labels.types[1].name, "shop");
  // The merge is a file like any other.
  EXPECT_TRUE(ReadLabels(WriteLabels(merged.labels)).labels);
  // Merging a file with itself finds every name in the same place, so nothing may be reported.
  EXPECT_TRUE(MergeLabels(ours, ours).conflicts.empty());
}

}  // namespace
}  // namespace pkb
