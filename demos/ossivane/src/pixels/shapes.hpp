// Filled interface shapes made of one-pixel-high rows: the diamond and the block with 45-degree
// cut corners that panels, markers and gems are stacked from. Coordinates are 64-bit so callers
// can pass sums of 32-bit sheet values; rows outside the frame are skipped before iterating.
#pragma once

#include <array>
#include <cstdint>

#include "pixels/frame_buffer.hpp"

namespace ossivane::pixels {

// Rows [first, last) of a shape whose row k lies on frame row y + k, k from 0 to rows - 1,
// that fall inside the frame; first >= last when none does.
struct RowRange {
  std::int64_t first = 0;
  std::int64_t last = 0;
};
RowRange visible_rows(const FrameBuffer& frame, std::int64_t y, std::int64_t rows);

// Diamond of half-size n centred on (cx, cy): rows cy - n to cy + n from the top, row cy + j
// covering columns cx - (n - |j|) to cx + (n - |j|). A negative n draws nothing.
void fill_diamond(FrameBuffer& frame, std::int64_t cx, std::int64_t cy, std::int64_t n,
                  std::uint32_t color);

// How far row k of a cut-corner block of `rows` rows and `cols` columns is inset on each side:
// the cut is first clamped to 0..min(rows, cols) / 2, then the top and bottom rows are inset by
// the cut, one pixel less per row towards the middle.
std::int64_t cut_corner_inset(std::int64_t k, std::int64_t rows, std::int64_t cols,
                              std::int64_t cut);

// Row k alone of the cut-corner block with top-left corner (x, y); for blocks whose rows differ
// in colour.
void fill_cut_corner_row(FrameBuffer& frame, std::int64_t x, std::int64_t y, std::int64_t cols,
                         std::int64_t rows, std::int64_t cut, std::int64_t k, std::uint32_t color);

// The whole cut-corner block in one colour; nothing when rows or cols is below 1.
void fill_cut_corner_block(FrameBuffer& frame, std::int64_t x, std::int64_t y, std::int64_t cols,
                           std::int64_t rows, std::int64_t cut, std::uint32_t color);

// A block's colour from its top row to its bottom row: each channel (alpha, red, green, blue)
// of row k of a block `rows` rows tall is round(top + m * (bottom - top)) kept within 0..255,
// with m = min(1, k / (rows - 1)), and m = 0 for a block of one row.
struct RowRamp {
  std::array<float, 4> top{};
  std::array<float, 4> bottom{};
  friend bool operator==(const RowRamp&, const RowRamp&) = default;
};
std::uint32_t ramp_row_color(const RowRamp& ramp, std::int64_t k, std::int64_t rows);

}  // namespace ossivane::pixels
