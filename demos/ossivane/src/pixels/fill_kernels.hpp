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

// How the two kernels below store a row: through the cache, for a row that is read again
// soon, or past it (the frame is far larger than the cache) for a row that is done; after the
// last streamed row call end_streamed_rows.
enum class Stores : std::uint8_t { cached, streamed };

// Stores a row of n opaque RGBA pixels (their alpha bytes are not read: each counts as 255)
// with the fills blended over it in order, without reading the row underneath: the pixels of
// storing the row and then blending each fill.
void store_opaque_row_under_fills(Level level, std::uint32_t* dst, const std::uint8_t* rgba,
                                  std::size_t n, std::span<const SpanFill> fills, Stores stores);

// The same over a row of one colour (its alpha byte is not read: it counts as 255).
void store_color_row_under_fills(Level level, std::uint32_t* dst, std::size_t n,
                                 std::uint32_t color, std::span<const SpanFill> fills,
                                 Stores stores);

// Orders the streamed stores before every later store, so whoever reads the frame next (the
// presenter, another thread) sees them.
void end_streamed_rows();

}  // namespace ossivane::pixels::kernels
