// The vertical gradients behind menus, rooms and the end screen: one opaque colour per row,
// each channel round(base + slope * t) with t = min(y / max(height, 1), 1).
#pragma once

#include <array>
#include <cstdint>

#include "pixels/frame_buffer.hpp"

namespace ossivane::pixels {

struct VerticalGradient {
  std::array<float, 3> base;   // red, green, blue at the top row
  std::array<float, 3> slope;  // added in full at t = 1 (never reached by the last row)
  friend bool operator==(const VerticalGradient&, const VerticalGradient&) = default;
};

// The opaque colour of row y of a frame height rows tall.
std::uint32_t gradient_row_color(const VerticalGradient& g, std::uint64_t y, std::uint64_t height);

// Stores every pixel of the frame, row by row.
void fill_vertical_gradient(FrameBuffer& frame, const VerticalGradient& g);

}  // namespace ossivane::pixels
