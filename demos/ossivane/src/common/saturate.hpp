// Floats become integers in one way everywhere: saturating at the integer type's bounds, and
// not-a-number gives 0. Sheet values and clock readings can be anything, so nothing that sizes
// or indexes may use a plain cast.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

namespace ossivane::common {

// Truncates toward zero.
template <std::integral T, std::floating_point F>
[[nodiscard]] constexpr T saturate(F v) {
  if (v != v) return 0;
  if (v <= static_cast<F>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (v >= static_cast<F>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}

// Rounds half away from zero first.
template <std::integral T, std::floating_point F>
[[nodiscard]] T round_saturate(F v) {
  return saturate<T>(std::round(v));
}

// The common case: a signed 32-bit pixel coordinate or size.
[[nodiscard]] inline std::int32_t round_i32(float v) { return round_saturate<std::int32_t>(v); }

}  // namespace ossivane::common
