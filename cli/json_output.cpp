/*
 * Prints a JSON value on one line; dump's default would throw on invalid UTF-8.
 */
#include "cli/json_output.h"

#include <iostream>

namespace pkb::cli {

void PrintJson(const Json& value) {
  constexpr int kCompact = -1;
  std::cout << value.dump(kCompact, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace pkb::cli
