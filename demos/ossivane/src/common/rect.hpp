// A box on the 1920x1080 canvas: layout boxes, hit boxes and where the frame lands in a window.
// Painters and the click router share it, so what is hit is what is drawn.
#pragma once

#include <cstdint>

namespace ossivane::common {

struct Rect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  // Both edges count: x <= px <= x + width and y <= py <= y + height (sums in 64 bits).
  [[nodiscard]] constexpr bool contains(std::int64_t px, std::int64_t py) const {
    return x <= px && px <= std::int64_t{x} + width && y <= py && py <= std::int64_t{y} + height;
  }

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace ossivane::common
