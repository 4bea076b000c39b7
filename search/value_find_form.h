// The rules of the Find Value dialog, which the window's dialog and the
// page's both follow: the widths it offers, what a float leaves to choose,
// the type its controls say, and the query OK accepts.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/value_find.h"

namespace pkb {

// The width box's rows, in bytes; two bytes are chosen at first.
inline constexpr std::array<int, 4> kValueFindWidths = {1, 2, 4, 8};
inline constexpr int kFirstValueFindWidth = 1;

// The width box's texts: "1 (8 bits)", "2 (16 bits)", ...
[[nodiscard]] std::vector<std::string> ValueFindWidthTexts();

// The dialog's controls as they stand.
struct ValueFindForm {
  int width = kFirstValueFindWidth;  // the width box's row
  bool is_signed = false;
  bool big_endian = false;
  bool is_float = false;
  bool aligned = false;
};

// What the controls leave to choose: a float is 4 or 8 bytes and never
// signed, so the rows of fewer bytes and Signed are off, and a width of
// fewer bytes moves to 4.
struct ValueFindChoices {
  std::array<bool, kValueFindWidths.size()> widths{};  // which rows can be chosen
  int width = kFirstValueFindWidth;                    // the row chosen
  bool can_be_signed = true;

  friend bool operator==(const ValueFindChoices&, const ValueFindChoices&) = default;
};
[[nodiscard]] ValueFindChoices ValueFindChoicesOf(const ValueFindForm& form);

// The type the controls choose, as their choices leave it: a float is of 4
// bytes or more and not signed, whatever the width box and Signed say.
[[nodiscard]] ValueType ValueFindTypeOf(const ValueFindForm& form);

// What OK does with the typed text (blanks around it are no part of it):
// the query, or why there is none ("'70000' does not fit in u16").
struct ValueFindRead {
  std::optional<ValueQuery> query;
  std::string fault;
};
[[nodiscard]] ValueFindRead ReadValueFind(std::string_view typed, const ValueFindForm& form);

}  // namespace pkb
