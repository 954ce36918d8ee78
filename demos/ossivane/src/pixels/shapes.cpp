/*
 * Builds row-based shapes (a diamond, a block with cut corners) from fill_rect64, and computes the
 * row colours of a vertical ramp. The shape functions loop only over the shape rows that
 * visible_rows reports inside the frame. They draw each row as a one-pixel-high rectangle, and
 * fill_rect64 clips it horizontally.
 */
#include "pixels/shapes.hpp"

#include <algorithm>

#include "common/saturate.hpp"
#include "pixels/primitives.hpp"

namespace ossivane::pixels {

// Returns the shape row indices [first, last) whose frame row y + k lies in 0..height; first >=
// last means no row is visible. Example: y = -3, rows = 10 on a 5-row frame gives 3..8.
RowRange visible_rows(const FrameBuffer& frame, std::int64_t y, std::int64_t rows) {
  // Frames never come near 2^62 rows, so these differences cannot overflow for the sums of
  // 32-bit values callers pass.
  const std::int64_t fh = static_cast<std::int64_t>(std::min<std::uint64_t>(frame.height, 1ull << 62));
  return {std::max<std::int64_t>(0, -y), std::min(rows, fh - y)};
}

void fill_diamond(FrameBuffer& frame, std::int64_t cx, std::int64_t cy, std::int64_t n,
                  std::uint32_t color) {
  // n = 0 draws one pixel, and rows widen by two per step towards the middle. Example: n = 2 gives
  // row widths 1, 3, 5, 3, 1.
  if (n < 0) return;
  // Row j (from -n) sits on frame row cy + j, that is row k = j + n of a 2n + 1 row shape.
  const RowRange r = visible_rows(frame, cy - n, 2 * n + 1);
  for (std::int64_t k = r.first; k < r.last; ++k) {
    const std::int64_t j = k - n;
    const std::int64_t span = n - (j < 0 ? -j : j);
    fill_rect64(frame, cx - span, cy + j, 2 * span + 1, 1, color);
  }
}

std::int64_t cut_corner_inset(std::int64_t k, std::int64_t rows, std::int64_t cols,
                              std::int64_t cut) {
  // The cut is clamped to 0..half the shorter side, so the top and bottom cuts cannot overlap.
  // Example: rows = 5, cut = 2 gives insets 2, 1, 0, 1, 2 for k = 0..4.
  const std::int64_t c = std::min(std::max<std::int64_t>(cut, 0), std::min(rows, cols) / 2);
  if (k < c) return c - k;
  if (k < rows - c) return 0;
  return k - (rows - c) + 1;
}

void fill_cut_corner_row(FrameBuffer& frame, std::int64_t x, std::int64_t y, std::int64_t cols,
                         std::int64_t rows, std::int64_t cut, std::int64_t k, std::uint32_t color) {
  const std::int64_t i = cut_corner_inset(k, rows, cols, cut);
  // Each side loses i pixels, and the width is floored at 0.
  fill_rect64(frame, x + i, y + k, std::max<std::int64_t>(cols - 2 * i, 0), 1, color);
}

void fill_cut_corner_block(FrameBuffer& frame, std::int64_t x, std::int64_t y, std::int64_t cols,
                           std::int64_t rows, std::int64_t cut, std::uint32_t color) {
  if (rows < 1 || cols < 1) return;
  const RowRange r = visible_rows(frame, y, rows);
  for (std::int64_t k = r.first; k < r.last; ++k) {
    fill_cut_corner_row(frame, x, y, cols, rows, cut, k, color);
  }
}

std::uint32_t ramp_row_color(const RowRamp& ramp, std::int64_t k, std::int64_t rows) {
  // m runs from 0 at row 0 to 1 at the last row and is capped at 1 beyond it. A single row uses d
  // = 1, so it gets the top colour.
  const float d = rows == 1 ? 1.0f : static_cast<float>(rows - 1);
  const float m = std::min(1.0f, static_cast<float>(k) / d);
  std::uint32_t color = 0;
  // Index 0 ends in the top byte, which the fill functions read as alpha. Example: top 100, bottom
  // 200 and m = 0.5 give 150 for that byte.
  for (int c = 0; c < 4; ++c) {
    const float from = ramp.top[c], to = ramp.bottom[c];
    color = color << 8 |
            std::min<std::uint32_t>(common::round_saturate<std::uint32_t>(from + m * (to - from)), 255);
  }
  return color;
}

}  // namespace ossivane::pixels
