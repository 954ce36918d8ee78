// The interface's outlines and separators, built only from one-pixel-high rectangle fills and
// single pixels: cut-corner outlines, dividers with diamonds and a vertical ornament.
#pragma once

#include <cstdint>

#include "pixels/frame_buffer.hpp"

namespace ossivane::pixels {

// Outline of the rectangle (x, y, w, h) with its four corners cut at 45 degrees by cut pixels,
// thickness rings thick (clamped to 1..min(w, h) / 2). An outline whose smaller side is one
// pixel is that one-pixel line, each pixel blended once.
void stroke_cut_rect(FrameBuffer& frame, std::int32_t x, std::int32_t y, std::int32_t w,
                     std::int32_t h, std::int32_t cut, std::int32_t thickness,
                     std::uint32_t color);
// The same on 64-bit values, for outlines placed by sums of 32-bit sheet values (each within
// a few times the 32-bit range).
void stroke_cut_rect64(FrameBuffer& frame, std::int64_t x, std::int64_t y, std::int64_t w,
                       std::int64_t h, std::int64_t cut, std::int64_t thickness,
                       std::uint32_t color);

// Horizontal rule centred on column cx on row y, about width pixels long, broken around a
// large central diamond with a light core, with small diamonds at its ends.
void draw_divider(FrameBuffer& frame, std::int32_t cx, std::int32_t y, std::int32_t width,
                  std::uint32_t color);

// Short vertical rule centred on (cx, cy), about height pixels tall (at least 10), with a
// central diamond and a light plus-shaped core.
void draw_vertical_ornament(FrameBuffer& frame, std::int32_t cx, std::int32_t cy,
                            std::int32_t height, std::uint32_t color);

// Horizontal rule centred on cx on row y, width pixels long, broken by gap pixels in the
// middle, with a small diamond at each end of both halves.
void draw_marked_divider(FrameBuffer& frame, std::int32_t cx, std::int32_t y, std::uint32_t width,
                         std::int32_t gap, std::uint32_t color);

}  // namespace ossivane::pixels
