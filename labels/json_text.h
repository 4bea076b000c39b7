// Text as JSON writes it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pkb {

// `text` (UTF-8) in double quotes, with '"', '\' and control characters escaped.
void AppendJsonString(std::string& out, std::string_view text);

// Bytes read as ISO 8859-1 (each byte the code point of its value), in UTF-8.
void AppendLatin1AsUtf8(std::string& out, std::span<const std::uint8_t> bytes);

}  // namespace pkb
