// Rows of a menu stacked downwards from its layout box, each the box's size, `gap` apart: the
// resume rows and the title's fallback menu.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/rect.hpp"
#include "common/saturate.hpp"
#include "ui/style_query.hpp"

namespace ossivane::screens {

// Row k at y + k * (height + gap), worked out in 64 bits and clamped to 32.
template <std::size_t N>
[[nodiscard]] std::array<common::Rect, N> stacked_rows(const ui::LayoutBox& box) {
  std::array<common::Rect, N> rows;
  for (std::size_t k = 0; k < N; ++k) {
    const std::int64_t y =
        std::int64_t{box.y} + static_cast<std::int64_t>(k) * (std::int64_t{box.height} + box.gap);
    rows[k] = {box.x, common::clamp_i32(y), box.width, box.height};
  }
  return rows;
}

}  // namespace ossivane::screens
