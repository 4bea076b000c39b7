// A count with its noun, singular for one: "1 byte", "2 bytes", "0 bytes".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pkb {

[[nodiscard]] inline std::string CountedWords(std::int64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + ' ' + std::string(count == 1 ? one : many);
}

}  // namespace pkb
