// The pointer as the painters and the click router see it. The event loop stores -1, -1 when
// the pointer is off the letterboxed canvas or has not been seen yet; that point is no pointer
// at all, so it hovers and hits nothing, whatever a style sheet puts under it.
#pragma once

#include <cstdint>

#include "common/rect.hpp"

namespace ossivane::screens {

[[nodiscard]] constexpr bool has_pointer(std::int32_t x, std::int32_t y) {
  return !(x == -1 && y == -1);
}

// Both edges of the box count.
[[nodiscard]] constexpr bool pointer_in(const common::Rect& box, std::int32_t x,
                                        std::int32_t y) {
  return has_pointer(x, y) && box.contains(x, y);
}

}  // namespace ossivane::screens
