// The numbers a page hands the bridge as counts and ids: JavaScript numbers (doubles), turned
// into integers only once they are known to be whole and exact. Converting a double outside the
// target type's range (1e300, an infinity, NaN) is undefined behaviour, so the check comes
// first. Header-only: the window's side and the web-process extension share it.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

namespace appshell {

// The largest whole number a page's numbers hold exactly: 2^53 - 1.
inline constexpr double kLargestExactInteger = 9007199254740991.0;

// `value` as an integer when it is a whole number from `least` to 2^53 - 1; nothing otherwise.
inline std::optional<uint64_t> exact_whole_number(double value, uint64_t least) {
  if (!(value >= static_cast<double>(least) && value <= kLargestExactInteger)) return std::nullopt;
  if (std::trunc(value) != value) return std::nullopt;
  return static_cast<uint64_t>(value);
}

// A callback id: the number __APPSHELL__.callback() gave a page's function, counted up from 1.
inline std::optional<uint64_t> callback_id(double value) {
  return exact_whole_number(value, 1);
}

}  // namespace appshell
