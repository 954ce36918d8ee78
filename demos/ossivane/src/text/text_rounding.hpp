// Float-to-integer conversions of the text code: half away from zero, saturating, NaN to 0.
#pragma once

#include <cmath>
#include <concepts>
#include <limits>

namespace ossivane::text {

template <std::integral T>
T saturate_float(float v) {
  if (std::isnan(v)) return 0;
  if (v <= static_cast<float>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (v >= static_cast<float>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}

template <std::integral T>
T round_saturate(float v) {
  return saturate_float<T>(std::round(v));
}

}  // namespace ossivane::text
