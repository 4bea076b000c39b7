// Substring search in time linear in the haystack, whatever the pattern: a
// block-wide filter on two of the pattern's bytes (its first, and the last one
// that differs from it) checks the few places where both fit, and when the
// checks cost more than a few passes over the bytes scanned (a pattern that
// fits nearly everywhere, such as 01 00 x 16 FF 00 among 01 00 01 00 ...), the
// rest goes to a prefix-table search.
#pragma once

#include <cstdint>

namespace pkb {

constexpr std::int64_t kNotFound = -1;

// The lowest offset at which the `needle_size` bytes of `needle` (1 or more)
// lie wholly inside `haystack`, or kNotFound.
[[nodiscard]] std::int64_t FirstOccurrence(const std::uint8_t* haystack, std::int64_t haystack_size,
                                           const std::uint8_t* needle, std::int64_t needle_size);

// The same with the prefix table alone (Knuth, Morris and Pratt): at most two
// comparisons per haystack byte.
[[nodiscard]] std::int64_t FirstOccurrenceByPrefixTable(const std::uint8_t* haystack, std::int64_t haystack_size,
                                                        const std::uint8_t* needle, std::int64_t needle_size);

}  // namespace pkb
