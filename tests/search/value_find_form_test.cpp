/*
 * Checks how a find-value form turns into a search. The form holds its width as an index into 1,
 * 2, 4 and 8 bytes, with flags for sign, byte order and float. From it come the choices left open
 * and the value type, and text read under that type gives either a query or a fault.
 */
#include "search/value_find_form.h"

#include <gtest/gtest.h>

namespace pkb {
namespace {

struct FormCase {
  ValueFindForm form;
  ValueFindChoices choices;
  ValueType type;
};

// A float leaves 4 and 8 bytes and no sign; a whole number every width.
TEST(ValueFindForm, AFloatTakesFourOrEightBytesAndNoSign) {
  constexpr std::array<bool, 4> kAll = {true, true, true, true}, kFloat = {false, false, true, true};
  // The third and fourth cases ask for a float at index 0 and 1, which moves up to index 2 and so
  // gives 4 bytes; index 3 stays at 8 bytes.
  const FormCase cases[] = {
      {{.width = 0, .is_signed = true}, {kAll, 0, true}, {1, true, ByteOrder::kLittle, false}},
      {{.width = 3, .big_endian = true}, {kAll, 3, true}, {8, false, ByteOrder::kBig, false}},
      {{.width = 0, .is_signed = true, .is_float = true}, {kFloat, 2, false}, {4, false, ByteOrder::kLittle, true}},
      {{.width = 1, .is_float = true}, {kFloat, 2, false}, {4, false, ByteOrder::kLittle, true}},
      {{.width = 3, .big_endian = true, .is_float = true}, {kFloat, 3, false}, {8, false, ByteOrder::kBig, true}},
  };
  for (const FormCase& c : cases) {
    EXPECT_EQ(ValueFindChoicesOf(c.form), c.choices) << c.form.width << c.form.is_float;
    EXPECT_EQ(ValueFindTypeOf(c.form), c.type) << c.form.width << c.form.is_float;
  }
  EXPECT_EQ(ValueFindWidthTexts(),
            (std::vector<std::string>{"1 (8 bits)", "2 (16 bits)", "4 (32 bits)", "8 (64 bits)"}));
}

TEST(ValueFindForm, OKTakesTheTypedValueOrSaysWhyNot) {
  // Width index 1 is 2 bytes, so -5 is held as the 16 bits 0xFFFB. The blanks and the tab around
  // the text are dropped.
  const ValueFindRead range = ReadValueFind("  -5..0x10\t", {.width = 1, .is_signed = true, .aligned = true});
  ASSERT_TRUE(range.query) << range.fault;
  EXPECT_EQ(range.query->range, (ValueRange{{2, true, ByteOrder::kLittle, false}, 0xFFFB, 0x10}));
  EXPECT_TRUE(range.query->aligned);
  // A form left at its defaults reads as u16, which ends at 65535.
  const ValueFindRead too_big = ReadValueFind("70000", {});
  EXPECT_EQ(too_big.query, std::nullopt);
  EXPECT_EQ(too_big.fault, "'70000' does not fit in u16");
  EXPECT_EQ(ReadValueFind(" ", {}).fault, "'' is not a number");
}

}  // namespace
}  // namespace pkb
