/*
 * Paints a frame one opaque row colour at a time from a VerticalGradient, via one-row rectangle
 * fills.
 */
#include "pixels/gradient.hpp"

#include <algorithm>
#include <cstdint>

#include "common/saturate.hpp"
#include "pixels/primitives.hpp"

namespace ossivane::pixels {

std::uint32_t gradient_row_color(const VerticalGradient& g, std::uint64_t y, std::uint64_t height) {
  // Height 0 counts as 1, avoiding division by zero.
  const float h = static_cast<float>(std::max<std::uint64_t>(height, 1));
  const float t = std::min(static_cast<float>(y) / h, 1.0f);
  std::uint32_t color = 0xFF000000u;
  for (int c = 0; c < 3; ++c) {
    const std::uint32_t v =
        std::clamp<std::int32_t>(common::round_i32(g.base[c] + g.slope[c] * t), 0, 255);
    // Channel 0 lands in bits 16-23, channel 2 in bits 0-7.
    color |= v << (16 - 8 * c);
  }
  return color;
}

void fill_vertical_gradient(FrameBuffer& frame, const VerticalGradient& g) {
  for (std::uint64_t y = 0; y < frame.height; ++y) {
    // Width is capped at 2^62 so the signed cast stays positive.
    fill_rect64(frame, 0, static_cast<std::int64_t>(y),
                static_cast<std::int64_t>(std::min<std::uint64_t>(frame.width, 1ull << 62)), 1,
                gradient_row_color(g, y, frame.height));
  }
}

}  // namespace ossivane::pixels
