/*
 * Reads a typed offset and works out where the view should go for it. ParseGoToOffset trims the
 * text, picks the base from its prefix and lets Number check the range. GoToOffset takes the
 * resulting offset with both pane sizes and pulls it back to the last byte of the larger pane if
 * it lies beyond.
 */
#include "hexview/go_to_offset.h"

#include <algorithm>

#include "base/hex_text.h"
#include "hexview/page_model.h"
#include "hexview/scrolling.h"

namespace pkb {

namespace {

constexpr std::int64_t kLargestOffset = (std::int64_t{1} << 62) - 1;

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // A first non-blank was found, so a last one exists too and the length is at least 1.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<std::int64_t> Number(std::string_view digits, int base) {
  const std::optional<std::int64_t> value = ReadDigits(digits, base);
  if (!value || *value > kLargestOffset) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::int64_t> ParseGoToOffset(std::string_view text) {
  const std::string_view number = Trimmed(text);
  // The prefix is cut before reading: "#499" and "0x1F3" both give 499, and "499" without a prefix
  // is read as hex, 1177.
  if (number.starts_with('#')) return Number(number.substr(1), 10);
  if (number.starts_with("0x") || number.starts_with("0X")) return Number(number.substr(2), 16);
  return Number(number, 16);
}

GoToTarget GoToOffset(std::int64_t offset, std::int64_t left_size, std::int64_t right_size) {
  const std::int64_t larger = std::max(left_size, right_size);
  // With both panes empty there is no last byte to fall back on, and larger - 1 would be -1.
  if (larger == 0) return {};
  // With sizes 1000 and 600, offset 5000 becomes address 999, shown from the furthest view offset.
  if (offset >= larger) {
    const std::int64_t view_offset = MaxViewOffset(left_size, right_size);
    return {view_offset, larger - 1, SearchThumb(larger - 1, left_size, right_size)};
  }
  return {PageBase(offset), offset, SearchThumb(offset, left_size, right_size)};
}

}  // namespace pkb
