#include "base/real_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale>
#include <sstream>

namespace pkb {

namespace {

template <typename Real>
Real ReadBack(const std::string& text) {
  if constexpr (sizeof(Real) == sizeof(float))
    return std::strtof(text.c_str(), nullptr);
  else
    return std::strtod(text.c_str(), nullptr);
}

// The value as printf's %.*e or %.*f writes it, in the "C" locale.
template <typename Real>
std::string Written(Real value, std::ios_base::fmtflags form, int precision) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out.setf(form, std::ios_base::floatfield);
  out.precision(precision);
  out << value;
  return out.str();
}

template <typename Real>
std::string Shortest(Real value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return std::signbit(value) ? "-inf" : "inf";
  constexpr int kMostDigits = std::numeric_limits<Real>::max_digits10;
  int digits = 1;
  std::string scientific = Written(value, std::ios_base::scientific, 0);
  while (digits < kMostDigits && ReadBack<Real>(scientific) != value)
    scientific = Written(value, std::ios_base::scientific, digits++);
  // The same digits without an exponent (all of a whole number's), the shorter
  // form of the two, the fixed one when both are as long.
  const int exponent = std::atoi(scientific.c_str() + scientific.find('e') + 1);
  std::string fixed = Written(value, std::ios_base::fixed, std::max(0, digits - 1 - exponent));
  return fixed.size() <= scientific.size() ? fixed : scientific;
}

}  // namespace

std::string ShortestRealText(float value) { return Shortest(value); }
std::string ShortestRealText(double value) { return Shortest(value); }

}  // namespace pkb
