/*
 * Maps a window pointer position to a canvas pixel by inverting the letterbox rectangle that
 * fit_frame computes for the frame size.
 */
#include "app/pointer.hpp"

#include <algorithm>
#include <cmath>

#include "common/saturate.hpp"
#include "pixels/frame_buffer.hpp"
#include "tamsel/render/present.hpp"

namespace ossivane::app {

CanvasPoint map_pointer_to_canvas(platform::PixelSize window, double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return kOffCanvas;
  constexpr auto kW = static_cast<std::uint32_t>(pixels::kFrameWidth);
  constexpr auto kH = static_cast<std::uint32_t>(pixels::kFrameHeight);
  const tamsel::render::PresentRect r = tamsel::render::fit_frame(
      kW, kH, std::max(window.width, 1u), std::max(window.height, 1u));
  const double rx = x - r.x;
  const double ry = y - r.y;
  if (rx < 0 || ry < 0 || rx >= r.width || ry >= r.height) return kOffCanvas;
  // Example: a frame scaled 2x with r.x at 10 maps window x 30 to rx 20, which is canvas x 10.
  const auto cx = static_cast<float>(rx * kW / r.width);
  const auto cy = static_cast<float>(ry * kH / r.height);
  // The floor is taken before saturating, so a position inside a pixel maps to that pixel.
  return {common::saturate<std::int32_t>(std::floor(cx)),
          common::saturate<std::int32_t>(std::floor(cy))};
}

}  // namespace ossivane::app
