/*
 * Checks both directions of the value inspector: the bytes at one offset of two panes read as a
 * list of typed rows, and text typed into a row turned back into bytes. InspectorRows gives one
 * reading per pane and a difference mark, and a row's index in its list is what InspectorBytesOf
 * takes to choose the type. The write side gets an address and the pane's size but no pane, so it
 * can only hand back bytes or a fault text.
 */
#include "hexview/data_inspector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/bytes.h"

namespace pkb {
namespace {

using testing::BufferOf;
using testing::Bytes;

// Stands for a reading whose bytes run past the end of its pane.
std::optional<std::string> None() { return std::nullopt; }

// At offset 1 of both panes: the left holds FE FF FF FF 00 00 C0 3F 42, the
// right FE FF 7F FF (a third byte apart) and ends there.
TEST(DataInspector, ReadsEveryTypeInBothPanesAndMarksWhereTheyDiffer) {
  const Bytes left{0x41, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xC0, 0x3F, 0x42};
  const Bytes right{0x41, 0xFE, 0xFF, 0x7F, 0xFF};
  const std::vector<InspectorRow> rows = InspectorRows(BufferOf(left), BufferOf(right), 1);
  // The order of the rows is checked too. The eight-byte rows stay unmarked because the right
  // pane, with four bytes left from offset 1, has no reading to compare. In u32 the third byte
  // makes the difference: 0xFFFFFFFE is 4294967294, 0xFF7FFFFE is 4286578686.
  const std::vector<InspectorRow> expected = {
      {"u8", {"254", "254"}, false},
      {"s8", {"-2", "-2"}, false},
      {"u16", {"65534", "65534"}, false},
      {"s16", {"-2", "-2"}, false},
      {"u16be", {"65279", "65279"}, false},
      {"s16be", {"-257", "-257"}, false},
      {"u32", {"4294967294", "4286578686"}, true},
      {"s32", {"-2", "-8388610"}, true},
      {"u32be", {"4278190079", "4278157311"}, true},
      {"s32be", {"-16777217", "-16809985"}, true},
      {"u64", {"4593671624212873214", None()}, false},
      {"s64", {"4593671624212873214", None()}, false},
      {"u64be", {"18374686475376705599", None()}, false},
      {"s64be", {"-72057598332846017", None()}, false},
      {"f32", {"-nan", "-3.4028233e+38"}, true},
      {"f32be", {"-1.7014117e+38", "-1.6980887e+38"}, true},
      {"f64", {"0.1250001192092895", None()}, false},
      {"f64be", {"-5.486121452835854e+303", None()}, false},
      {"bits", {"11111110", "11111110"}, false},
      {"text", {".......?B", "...."}, true, false},
  };
  // A wrong count must stop the test here, as the loop uses one index for both lists.
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], expected[i]) << rows[i].name;
}

TEST(DataInspector, PastAPanesEndThereIsNoReading) {
  // Offset 1 leaves a single byte, 2, on the left: enough for u8, one short for u16.
  const std::vector<InspectorRow> rows = InspectorRows(BufferOf({1, 2}), BufferOf({}), 1);
  EXPECT_EQ(rows[0], (InspectorRow{"u8", {"2", None()}, false}));
  EXPECT_EQ(rows[2], (InspectorRow{"u16", {None(), None()}, false}));
  EXPECT_EQ(rows.back(), (InspectorRow{"text", {".", None()}, false, false}));
}

// One typed text and its outcome: either bytes and an empty fault, or no bytes and the fault's
// text.
struct WriteCase {
  std::string row;
  std::string text;
  std::int64_t address;
  Bytes bytes;
  std::string fault;
};

// Typed values become the bytes of their row's type; what does not fit, or
// runs past the pane's end, writes nothing and says why.
TEST(DataInspector, TypedValuesBecomeTheBytesOfTheirRow) {
  const std::vector<InspectorRow> rows = InspectorRows(BufferOf(Bytes(8)), BufferOf(Bytes(8)), 0);
  // An unknown name would give rows.size(), which is no row, so each case must use the name of an
  // existing one.
  const auto row_of = [&](const std::string& name) {
    return static_cast<std::size_t>(
        std::find_if(rows.begin(), rows.end(), [&](const InspectorRow& r) { return r.name == name; }) - rows.begin());
  };
  const WriteCase cases[] = {
      {"u8", "255", 0, {0xFF}, ""},
      {"u8", "300", 0, {}, "'300' does not fit in u8"},
      {"s16", "-2", 0, {0xFE, 0xFF}, ""},
      {"s32be", "-0x10", 4, {0xFF, 0xFF, 0xFF, 0xF0}, ""},
      {"s32be", "1", 5, {}, "the value would run past the end of the pane"},
      {"u64be", "0x0102030405060708", 0, {1, 2, 3, 4, 5, 6, 7, 8}, ""},
      {"f32", "1.5", 0, {0x00, 0x00, 0xC0, 0x3F}, ""},
      {"f64be", "-2", 0, {0xC0, 0, 0, 0, 0, 0, 0, 0}, ""},
      {"f32", "x", 0, {}, "'x' is not a number"},
      {"bits", "10000001", 7, {0x81}, ""},
      {"bits", "1000", 0, {}, "'1000' is not eight binary digits"},
      {"text", "AB", 0, {}, "the text is read only"},
  };
  for (const WriteCase& c : cases) {
    // The 8 is the pane's size: an s32be at 4 ends exactly at 8 and fits, at 5 it would end at 9.
    const InspectorWrite write = InspectorBytesOf(row_of(c.row), c.text, c.address, 8);
    EXPECT_EQ(write.bytes, c.bytes) << c.row << " " << c.text;
    EXPECT_EQ(write.fault, c.fault) << c.row << " " << c.text;
  }
}

}  // namespace
}  // namespace pkb
