// --json: results as JSON on standard output, one compact document a line, so
// that a stream of results reads as JSON Lines.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "cli/arguments.h"

namespace pkb::cli {

// Fields keep the order they were added in.
using Json = nlohmann::ordered_json;

constexpr std::string_view kJsonFlag = "--json";

// The --json option of a command, with what that command prints.
[[nodiscard]] constexpr Option JsonOption(std::string_view description) { return {kJsonFlag, "", description}; }

// Prints `value` and a newline. A file name need not be UTF-8: each byte
// sequence that is not becomes U+FFFD, as JSON can hold nothing else. Under
// --format the record is a table's row instead (see record_output.h).
void PrintJson(const Json& value);

}  // namespace pkb::cli
