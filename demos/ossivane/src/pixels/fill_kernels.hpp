// Row kernels for stacks of solid fills over one row: every fill that covers a pixel is
// blended in turn while the pixel stays in registers, so the row is read and written once
// however many fills lie on it. Pixels are exactly those of blending the fills one after the
// other by the blend rule. As with the other kernels, every level gives the same pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "pixels/pixel_kernels.hpp"

namespace ossivane::pixels::kernels {

// A colour (0xAARRGGBB) blended over columns [begin, end) of a row.
struct SpanFill {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::uint32_t color = 0;
};

// Blends the fills, in order, into the row's n pixels; columns at or past n are left out.
void blend_fills_row(Level level, std::uint32_t* dst, std::size_t n,
                     std::span<const SpanFill> fills);

// Stores a row of n RGBA pixels with the fills blended over them in order, without reading
// the row underneath, up to the first pixel whose alpha is not 255: returns how many it stored
// (n for an opaque row). Those pixels are final whatever lies under them, as an opaque pixel
// hides it; the rest of the row is left as it was.
[[nodiscard]] std::size_t store_opaque_row_under_fills(Level level, std::uint32_t* dst,
                                                       const std::uint8_t* rgba, std::size_t n,
                                                       std::span<const SpanFill> fills);

// Stores n pixels of one colour (its alpha byte is not read: it counts as 255) with the fills
// blended over them in order, without reading the row underneath.
void store_color_row_under_fills(Level level, std::uint32_t* dst, std::size_t n,
                                 std::uint32_t color, std::span<const SpanFill> fills);

}  // namespace ossivane::pixels::kernels
