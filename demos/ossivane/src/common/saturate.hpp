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

// A 64-bit coordinate clamped into the 32-bit range, for calls that take 32-bit positions: a
// value beyond the range lies off any frame either way.
[[nodiscard]] constexpr std::int32_t clamp_i32(std::int64_t v) {
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

// The common case: a signed 32-bit pixel coordinate or size.
[[nodiscard]] inline std::int32_t round_i32(float v) { return round_saturate<std::int32_t>(v); }

// a + b, held at the 64-bit bounds: the far edge of a box from its start and size.
[[nodiscard]] constexpr std::int64_t add_saturate(std::int64_t a, std::int64_t b) {
  std::int64_t s;
  if (__builtin_add_overflow(a, b, &s)) {
    return b > 0 ? std::numeric_limits<std::int64_t>::max()
                 : std::numeric_limits<std::int64_t>::min();
  }
  return s;
}

}  // namespace ossivane::common
