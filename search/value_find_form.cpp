/*
 * Holds the rules of the Find Value form apart from its widgets. ValueFindChoicesOf corrects the
 * width row and says which choices fit, ValueFindTypeOf builds the type from that corrected row,
 * and ReadValueFind reads the text as that type. A form with a combination that does not exist,
 * such as a signed float of 1 byte, therefore still gives a usable type.
 */
#include "search/value_find_form.h"

#include <algorithm>

namespace pkb {

namespace {

constexpr std::string_view kBlanks = " \t\n\v\f\r";
constexpr int kFloatWidth = 2;  // the row of the fewest bytes a float has

// Row -1, a combo box's index for no selection, becomes 0, and a row past the end becomes the
// last.
int RowOf(int width) { return std::clamp(width, 0, static_cast<int>(kValueFindWidths.size()) - 1); }

std::string_view WithoutBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  // Text of blanks alone comes out empty.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

std::vector<std::string> ValueFindWidthTexts() {
  std::vector<std::string> texts;
  for (const int width : kValueFindWidths)
    texts.push_back(std::to_string(width) + " (" + std::to_string(8 * width) + " bits)");
  return texts;
}

ValueFindChoices ValueFindChoicesOf(const ValueFindForm& form) {
  ValueFindChoices choices;
  for (std::size_t row = 0; row < kValueFindWidths.size(); ++row)
    choices.widths[row] = !form.is_float || static_cast<int>(row) >= kFloatWidth;
  choices.width = form.is_float ? std::max(RowOf(form.width), kFloatWidth) : RowOf(form.width);
  choices.can_be_signed = !form.is_float;
  return choices;
}

ValueType ValueFindTypeOf(const ValueFindForm& form) {
  const auto row = static_cast<std::size_t>(ValueFindChoicesOf(form).width);
  return {kValueFindWidths[row], form.is_signed && !form.is_float,
          form.big_endian ? ByteOrder::kBig : ByteOrder::kLittle, form.is_float};
}

ValueFindRead ReadValueFind(std::string_view typed, const ValueFindForm& form) {
  ValueRangeResult read = ReadValueRange(WithoutBlanks(typed), ValueFindTypeOf(form));
  // The result carries either a query or the fault text from ReadValueRange.
  if (!read.range) return {std::nullopt, std::move(read.fault)};
  return {ValueQuery{*read.range, form.aligned}, {}};
}

}  // namespace pkb
