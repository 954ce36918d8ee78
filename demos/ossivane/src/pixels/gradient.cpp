#include "pixels/gradient.hpp"

#include <algorithm>
#include <cstdint>

#include "common/saturate.hpp"
#include "pixels/primitives.hpp"

namespace ossivane::pixels {

void fill_vertical_gradient(FrameBuffer& frame, const VerticalGradient& g) {
  const float h = static_cast<float>(std::max<std::uint64_t>(frame.height, 1));
  for (std::uint64_t y = 0; y < frame.height; ++y) {
    const float t = std::min(static_cast<float>(y) / h, 1.0f);
    std::uint32_t color = 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
      const std::uint32_t v =
          std::clamp<std::int32_t>(common::round_i32(g.base[c] + g.slope[c] * t), 0, 255);
      color |= v << (16 - 8 * c);
    }
    fill_rect64(frame, 0, static_cast<std::int64_t>(y),
                static_cast<std::int64_t>(std::min<std::uint64_t>(frame.width, 1ull << 62)), 1,
                color);
  }
}

}  // namespace ossivane::pixels
