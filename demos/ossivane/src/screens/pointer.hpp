// The pointer as the painters and the click router see it. The event loop stores -1, -1 when
// the pointer is off the letterboxed canvas or has not been seen yet; that point is no pointer
// at all, so it hovers and hits nothing, whatever a style sheet puts under it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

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

// The lowest index among the boxes under the pointer that `counts` lets through (disabled rows
// are not); none for no pointer. Of overlapping boxes the first wins.
template <class Counts>
[[nodiscard]] std::optional<std::size_t> box_at(std::span<const common::Rect> boxes,
                                                std::int32_t x, std::int32_t y, Counts counts) {
  if (!has_pointer(x, y)) return std::nullopt;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (counts(i) && boxes[i].contains(x, y)) return i;
  }
  return std::nullopt;
}

[[nodiscard]] inline std::optional<std::size_t> box_at(std::span<const common::Rect> boxes,
                                                       std::int32_t x, std::int32_t y) {
  return box_at(boxes, x, y, [](std::size_t) { return true; });
}

}  // namespace ossivane::screens
