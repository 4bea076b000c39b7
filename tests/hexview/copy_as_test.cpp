/*
 * Checks the texts made from selected bytes (hex, C array, Python bytes, Base64 and value
 * readings) against fixed results, empty input included. The last test covers the step before
 * that: ChooseByte sets or extends a selection, and SelectedBytes turns it into the bytes that
 * exist in the pane.
 */
#include "hexview/copy_as.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/bytes.h"
#include "workspace/byte_selection.h"

namespace pkb {
namespace {

using testing::BufferOf;
using testing::Bytes;

// Thirteen bytes, one past a C array's line, with the bytes a quoted text
// must not take as they are: a quote, a backslash, a NUL, a line break.
const Bytes kSelected{0x00, 0xFF, 0x27, 0x5C, 0x0A, 0x41, 0x7F, 0x80, 0x10, 0x01, 0xE8, 0x03, 0x9C};

TEST(CopyAs, HexStringCArrayAndPythonBytesOfAFixedSelection) {
  EXPECT_EQ(HexStringText(kSelected), "00 FF 27 5C 0A 41 7F 80 10 01 E8 03 9C");
  // Twelve bytes fill a line, so the thirteenth starts a second one, and no comma follows the
  // last.
  EXPECT_EQ(CArrayText(kSelected),
            "const unsigned char data[13] = {\n"
            "    0x00, 0xFF, 0x27, 0x5C, 0x0A, 0x41, 0x7F, 0x80, 0x10, 0x01, 0xE8, 0x03,\n"
            "    0x9C\n"
            "};\n");
  // Each byte is escaped, even the printable 41, and in small hex digits, unlike the two texts
  // above.
  EXPECT_EQ(PythonBytesText(kSelected), "b'\\x00\\xff\\x27\\x5c\\x0a\\x41\\x7f\\x80\\x10\\x01\\xe8\\x03\\x9c'");
  EXPECT_EQ(HexStringText({}), "");
  EXPECT_EQ(CArrayText({}), "const unsigned char data[0] = {};\n");
  EXPECT_EQ(PythonBytesText({}), "b''");
}

TEST(CopyAs, Base64PadsTheLastGroup) {
  // The lengths 0 to 6 meet each remainder of three twice or more: one byte over gives two '=',
  // two give one, none gives no padding.
  const struct {
    std::string_view plain, encoded;
  } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) {
    const Bytes bytes(c.plain.begin(), c.plain.end());
    EXPECT_EQ(Base64Text(bytes), c.encoded) << c.plain;
  }
  // These bits split into the values 62, 63, 62, 63, the two digits of the alphabet that are not
  // letters or numbers.
  EXPECT_EQ(Base64Text(Bytes{0xFB, 0xFF, 0xBF}), "+/+/");
}

TEST(CopyAs, ValueReadingsTakeOnlyTheTypesInsideTheSelection) {
  // E8 03 is 1000 with the low byte first and 59395 with the high byte first, which as a signed
  // value is 59395 - 65536 = -6141.
  EXPECT_EQ(ValueReadingsText(Bytes{0xE8, 0x03}),
            "u8\t232\ns8\t-24\nu16\t1000\ns16\t1000\nu16be\t59395\ns16be\t-6141\nbits\t11101000\ntext\t..\n");
  const std::string four = ValueReadingsText(Bytes{0x00, 0x00, 0x80, 0x3F});
  EXPECT_NE(four.find("\nf32\t1\n"), std::string::npos) << four;
  EXPECT_EQ(four.find("u64"), std::string::npos) << four;
  EXPECT_EQ(ValueReadingsText({}), "");
}

TEST(ByteSelection, ExtendsInItsPaneAndLeavesOutBytesPastTheEnd) {
  ByteSelection selection = ChooseByte({}, Pane::kRight, 0x25, false);
  EXPECT_EQ(selection, (ByteSelection{Pane::kRight, 0x25, 0x25}));
  // The anchor stays at 0x25 while the other end moves to 0x21. first() and last() put them in
  // order, and both ends count, which makes five bytes.
  selection = ChooseByte(selection, Pane::kRight, 0x21, true);  // backwards from the anchor
  EXPECT_EQ(selection.first(), 0x21);
  EXPECT_EQ(selection.last(), 0x25);
  EXPECT_EQ(selection.count(), 5);
  EXPECT_TRUE(selection.Contains(Pane::kRight, 0x23));
  EXPECT_FALSE(selection.Contains(Pane::kLeft, 0x23));
  // Shift in the other pane starts afresh there.
  EXPECT_EQ(ChooseByte(selection, Pane::kLeft, 0x30, true), (ByteSelection{Pane::kLeft, 0x30, 0x30}));

  const ByteBuffer pane = BufferOf({1, 2, 3, 4});
  // Offsets 2 to 9 over four bytes leave 2 and 3. A selection that starts at 4, the pane's size,
  // gives nothing.
  const auto clipped = SelectedBytes(pane, {Pane::kLeft, 2, 9});
  EXPECT_EQ(Bytes(clipped.begin(), clipped.end()), (Bytes{3, 4}));
  EXPECT_TRUE(SelectedBytes(pane, {Pane::kLeft, 4, 6}).empty());
}

}  // namespace
}  // namespace pkb
