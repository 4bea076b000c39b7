/*
 * Checks how leaves are read out of an image of bytes, shown as text and JSON, planned as edits
 * and compared with typed values. Most tests share the park labels and an image filled to match
 * them; a leaf is looked up by name in the layout and then passed on together with the image.
 * Planning a write hands back either an edit, with an offset and bytes, or a fault that says why
 * there is none. Leaves that reach beyond the image are covered for reading, writing and
 * comparing.
 */
#include "labels/leaf_values.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "labels_test_support.h"

namespace pkb {
namespace {

using testing::kParkLabels;
using testing::LabelsOf;
using Bytes = std::vector<std::uint8_t>;

// An image of the park's labels: cash 50000, "Park" and a stray byte after
// its NUL, cloudy, mode 5 in bits 3-5 among set bits, counters, one coaster.
Bytes ParkImage() {
  // The size ends exactly with the last ride, so every park label lies inside the image. Bytes not
  // set below stay zero.
  Bytes image(0x2000 + 16 * 255, 0);
  // 50000 is 0xC350, stored with its lowest byte first.
  const std::uint8_t cash[] = {0x50, 0xC3, 0x00, 0x00};
  std::memcpy(&image[0x1234], cash, 4);
  // Six bytes take in the NUL inside the literal and the X after it, but not the literal's own
  // closing NUL.
  std::memcpy(&image[0x120], "Park\0X", 6);
  image[0x150] = 0b1110'1111;
  image[0x151] = 1;
  // counters[1] starts at 0x160 + 2 and becomes 0x1234, which is 4660.
  image[0x162] = 0x34;
  image[0x163] = 0x12;
  image[0x2010] = 1;
  image[0x2012] = 250;
  return image;
}

struct Shown {
  std::string name;
  std::string text;
  std::string json;
};

TEST(LeafValues, ShowsEachLeafAsTextAndAsJson) {
  const LeafLayout layout(LabelsOf(kParkLabels));
  const Bytes image = ParkImage();
  // JSON offsets are decimal, so 0x1234 appears as 4660. An enum name is shown where the value has
  // one: rides[2].kind is 0, the enum names only 1, and so both forms give the bare number.
  const Shown cases[] = {
      {"cash", "50000", R"({"offset":4660,"name":"cash","type":"u32","value":50000})"},
      {"park_name", "\"Park\"", R"({"offset":288,"name":"park_name","type":"text","value":"Park"})"},
      {"weather", "1 (cloudy)", R"({"offset":337,"name":"weather","type":"u8","value":1,"enum":"cloudy"})"},
      {"flags_mode", "5", R"({"offset":336,"name":"flags_mode","type":"u8","bits":[3,5],"value":5})"},
      {"counters[1]", "4660", R"({"offset":354,"name":"counters[1]","type":"u16","value":4660})"},
      {"rides[1].kind", "1 (coaster)",
       R"({"offset":8208,"name":"rides[1].kind","type":"u8","value":1,"enum":"coaster"})"},
      {"rides[2].kind", "0", R"({"offset":8224,"name":"rides[2].kind","type":"u8","value":0})"},
  };
  for (const Shown& c : cases) {
    const Leaf leaf = layout.LeafAt(*layout.FindLeaf(c.name));
    const LeafValue value = ReadLeaf(leaf, image);
    std::string text, json;
    AppendLeafText(text, leaf, value);
    AppendLeafJson(json, leaf, c.name, value);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(json, c.json);
  }
}

TEST(LeafValues, ReadsTextsBytesAndTheEndOfTheImage) {
  const LeafLayout layout(LabelsOf(R"({"pkbrle-labels": 1, "labels": [
    {"name": "full", "at": 0, "type": "text", "size": 4},
    {"name": "odd", "at": 4, "type": "text", "size": 4},
    {"name": "raw", "at": 2, "type": "bytes", "size": 3},
    {"name": "edge", "at": 6, "type": "u16"},
    {"name": "past", "at": 7, "type": "u16"},
    {"name": "far", "at": "0x7FFFFFFFFFFFFF00", "type": "f32"}]})"));
  // Fields overlap on purpose: raw takes bytes 2 to 4, across the end of full and the start of
  // odd. edge uses the last two bytes, 0x00 0x80, which make 32768. past would need a ninth byte,
  // and far starts close to the largest 64-bit offset; both must be told as past the end.
  const Bytes image = {'a', 'b', '"', '\\', 0xE9, 0x01, 0x00, 0x80};
  const std::pair<std::string, std::string> shown[] = {
      {"\"ab\\\"\\\\\"", R"("ab\"\\")"},        // no NUL: all four bytes
      {"\"\\xE9\\x01\"", "\"\u00e9\\u0001\""},  // up to the NUL, as ISO 8859-1
      {"225CE9", R"("225CE9")"},
      {"32768", "32768"},
      {"(past the end)", "null"},
      {"(past the end)", "null"},
  };
  // The expected pairs are matched by leaf number, so they must stay in the order of the labels
  // above.
  for (std::int64_t i = 0; i < layout.LeafCount(); ++i) {
    const Leaf leaf = layout.LeafAt(i);
    std::string text, json;
    AppendLeafText(text, leaf, ReadLeaf(leaf, image));
    AppendLeafJsonValue(json, leaf, ReadLeaf(leaf, image));
    EXPECT_EQ(text, shown[i].first) << layout.LeafName(i);
    EXPECT_EQ(json, shown[i].second) << layout.LeafName(i);
  }
}

TEST(LeafValues, ShowsFloatsThatAreNoNumberAsStringsInJson) {
  const LeafLayout layout(LabelsOf(R"({"pkbrle-labels": 1, "labels": [{"name": "f", "at": 0, "type": "f32be"}]})"));
  // Read big-endian this is 0xFF800000: sign set, exponent all ones, fraction zero, which is minus
  // infinity. JSON has no number for that, hence the quotes.
  const Bytes image = {0xFF, 0x80, 0x00, 0x00};
  std::string json;
  AppendLeafJsonValue(json, layout.LeafAt(0), ReadLeaf(layout.LeafAt(0), image));
  EXPECT_EQ(json, "\"-inf\"");
}

struct WriteCase {
  std::string name;
  std::string typed;
  // Compared as a prefix of the edit, so a case may give just the first bytes of a long field but
  // never more than the edit holds.
  Bytes bytes;  // at the leaf's offset, or empty when refused
  std::string fault;
};

TEST(LeafValues, WritesTypedValuesOrSaysWhyNot) {
  const LeafLayout layout(LabelsOf(kParkLabels));
  const Bytes image = ParkImage();
  // For flags_mode the image holds 0b1110'1111. Clearing bits 3-5 leaves 0b1100'0111, and 2
  // shifted up by 3 adds 0b0001'0000, so the edit is the whole byte 0b1101'0111. Typed text is
  // UTF-8 and is stored as one byte per character: C3 A9 becomes E9, while the euro sign has no
  // such byte and is refused.
  const WriteCase cases[] = {
      {"cash", "0x10000", {0x00, 0x00, 0x01, 0x00}, ""},
      {"cash", "-1", {}, "-1 is out of range for u32 (0 to 4294967295)"},
      {"weather", "sunny", {0}, ""},
      {"weather", "7", {7}, ""},
      {"weather", "rainy", {}, "'rainy' is neither a number nor a name of its enum (sunny, cloudy)"},
      {"weather", "256", {}, "256 is out of range for u8 (0 to 255)"},
      // Only bits 3-5 change; the others stay set.
      {"flags_mode", "2", {0b1101'0111}, ""},
      {"flags_mode", "8", {}, "8 is out of range for 3 bits (0 to 7)"},
      {"rides[0].kind", "coaster", {1}, ""},
      {"park_name", "Zoo", {'Z', 'o', 'o', 0, 0, 0}, ""},
      {"park_name", std::string(33, 'x'), {}, "the text has 33 characters; at most 32 fit"},
      {"park_name", "\xE2\x82\xAC", {}, "the text has characters outside ISO 8859-1 (single bytes)"},
      {"park_name", "caf\xC3\xA9", {'c', 'a', 'f', 0xE9, 0}, ""},
  };
  for (const WriteCase& c : cases) {
    const PlannedEdit planned = PlanNamedWrite(layout, c.name, c.typed, image);
    EXPECT_EQ(planned.fault, c.fault) << c.name << "=" << c.typed;
    if (c.bytes.empty()) {
      EXPECT_FALSE(planned.edit);
      continue;
    }
    ASSERT_TRUE(planned.edit) << c.name;
    EXPECT_EQ(planned.edit->offset, layout.LeafAt(*layout.FindLeaf(c.name)).offset);
    const Bytes front(planned.edit->bytes.begin(), planned.edit->bytes.begin() + std::ssize(c.bytes));
    EXPECT_EQ(front, c.bytes) << c.name << "=" << c.typed;
  }
  // The edit covers the whole field and not just the three letters, so the k of the old "Park" is
  // overwritten with zero.
  EXPECT_EQ(PlanNamedWrite(layout, "park_name", "Zoo", image).edit->bytes.size(), 32u);
  EXPECT_EQ(PlanNamedWrite(layout, "cashh", "1", image).fault, "no label is called cashh");
  // The image ends at 0x1236, in the middle of cash, which takes 0x1234 to 0x1237. Having two of
  // the four bytes is not enough.
  const PlannedEdit past = PlanNamedWrite(layout, "cash", "1", Bytes(0x1236));
  EXPECT_TRUE(past.past_the_end);
  EXPECT_EQ(past.fault, "it lies past the end of the file (4662 bytes)");
}

TEST(LeafValues, WritesBytesOfExactlyTheirSize) {
  const LeafLayout layout(
      LabelsOf(R"({"pkbrle-labels": 1, "labels": [{"name": "b", "at": 1, "type": "bytes", "size": 2}]})"));
  const Bytes image(4);
  // Hex digits may be of either case and the pairs may be spaced, but the count must match the
  // size exactly: unlike a text, a short value is not filled up with zeros.
  EXPECT_EQ(PlanLeafWrite(layout.LeafAt(0), "0aFF", image).edit->bytes, (Bytes{0x0A, 0xFF}));
  EXPECT_EQ(PlanLeafWrite(layout.LeafAt(0), "0A FF", image).edit->bytes, (Bytes{0x0A, 0xFF}));
  EXPECT_EQ(PlanLeafWrite(layout.LeafAt(0), "0A", image).fault, "it needs 2 bytes; 1 are given");
  EXPECT_EQ(PlanLeafWrite(layout.LeafAt(0), "0AF", image).fault, "'0AF' is not pairs of hex digits");
}

TEST(LeafValues, TellsWhetherALeafHoldsAValue) {
  const LeafLayout layout(LabelsOf(kParkLabels));
  const Bytes image = ParkImage();
  // The result has three states: true, false, and empty when the typed value can't be read for
  // that leaf. Comparing with false therefore fails on an empty result instead of accepting it.
  const auto holds = [&](const char* name, const char* typed) {
    return LeafHolds(layout.LeafAt(*layout.FindLeaf(name)), typed, image).holds;
  };
  EXPECT_EQ(holds("cash", "50000"), true);
  EXPECT_EQ(holds("cash", "0xC350"), true);
  EXPECT_EQ(holds("cash", "50001"), false);
  EXPECT_EQ(holds("weather", "cloudy"), true);
  EXPECT_EQ(holds("weather", "sunny"), false);
  EXPECT_EQ(holds("flags_mode", "5"), true);
  EXPECT_EQ(holds("park_name", "Park"), true);  // whatever follows its NUL
  EXPECT_EQ(holds("park_name", "Par"), false);
  EXPECT_EQ(holds("cash", "x"), std::nullopt);
  // Leaf 0 is cash at 0x1234, far beyond four bytes. The typed value is readable, so the answer is
  // false and not empty.
  EXPECT_EQ(LeafHolds(layout.LeafAt(0), "1", Bytes(4)).holds, false);  // past the end
}

}  // namespace
}  // namespace pkb
