// A float or a double as text in as few digits as read back to the same
// value, written as std::to_chars writes it ("0.1", "-3.4028233e+38",
// "1e-05", "-nan", "inf"): for the standard libraries whose to_chars takes
// no floating-point numbers (the browser build's), so that every build words
// a value alike.
#pragma once

#include <string>

namespace pkb {

[[nodiscard]] std::string ShortestRealText(float value);
[[nodiscard]] std::string ShortestRealText(double value);

}  // namespace pkb
