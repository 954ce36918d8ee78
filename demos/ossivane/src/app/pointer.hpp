// Window positions back to canvas positions, through the same letterbox the presenter draws.
#pragma once

#include <cstdint>

#include "platform/game_window.hpp"

namespace ossivane::app {

struct CanvasPoint {
  std::int32_t x = -1;
  std::int32_t y = -1;
  bool operator==(const CanvasPoint&) const = default;
};

// Outside the letterboxed frame, or no position at all.
inline constexpr CanvasPoint kOffCanvas{-1, -1};

// The canvas pixel under a window position (physical pixels; a size of 0 counts as 1), or
// kOffCanvas outside the scaled frame and for a coordinate that is not finite.
CanvasPoint map_pointer_to_canvas(platform::PixelSize window, double x, double y);

}  // namespace ossivane::app
