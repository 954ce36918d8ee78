#include "pixels/ornaments.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "pixels/primitives.hpp"
#include "pixels/shapes.hpp"

namespace ossivane::pixels {

namespace {

constexpr std::uint32_t kDividerCore = 0xFFFFA5CB;
constexpr std::uint32_t kOrnamentCore = 0xFFFFE3F1;

// Pixels (x0 + sx * i, y0 + sy * i) for i in 0..c, visiting only those inside the frame.
void chamfer(FrameBuffer& frame, std::int64_t x0, std::int64_t y0, int sx, int sy,
             std::int64_t c, std::uint32_t color) {
  const std::int64_t fw = static_cast<std::int64_t>(frame.width);
  const std::int64_t fh = static_cast<std::int64_t>(frame.height);
  std::int64_t lo = 0, hi = c;
  auto limit = [&](std::int64_t start, int dir, std::int64_t size) {
    if (dir > 0) {
      lo = std::max(lo, -start);
      hi = std::min(hi, size - 1 - start);
    } else {
      lo = std::max(lo, start - size + 1);
      hi = std::min(hi, start);
    }
  };
  limit(x0, sx, fw);
  limit(y0, sy, fh);
  for (std::int64_t i = lo; i <= hi; ++i) blend_at(frame, x0 + sx * i, y0 + sy * i, color);
}

}  // namespace

void stroke_cut_rect(FrameBuffer& frame, std::int32_t x, std::int32_t y, std::int32_t w,
                     std::int32_t h, std::int32_t cut, std::int32_t thickness,
                     std::uint32_t color) {
  stroke_cut_rect64(frame, x, y, w, h, cut, thickness, color);
}

void stroke_cut_rect64(FrameBuffer& frame, std::int64_t x, std::int64_t y, std::int64_t w,
                       std::int64_t h, std::int64_t cut, std::int64_t thickness,
                       std::uint32_t color) {
  if (w < 1 || h < 1) return;
  if (frame.width > 0xFFFFFFFFu || frame.height > 0xFFFFFFFFu) return;
  const std::int64_t m = std::min(w, h);
  if (m == 1) {
    // No ring fits a one-pixel side: the outline is the line itself.
    fill_rect64(frame, x, y, w, h, color);
    return;
  }
  const std::int64_t M = m / 2;
  const std::int64_t t = std::clamp<std::int64_t>(thickness, 1, M);
  // Ring k's cut is clamp(cut - k, 0, min(W, H) / 2) with min(W, H) / 2 = M - k.
  const std::int64_t C = std::min<std::int64_t>(cut, M);
  auto cut_of = [C](std::int64_t k) { return std::max<std::int64_t>(C - k, 0); };

  const std::int64_t fw = static_cast<std::int64_t>(frame.width);
  const std::int64_t fh = static_cast<std::int64_t>(frame.height);
  const std::int64_t X = x, Y = y, Wd = w, Ht = h;

  // Only rings that reach into the frame are drawn. A ring's edges sit on rows y + k and
  // y + h - 1 - k and columns x + k and x + w - 1 - k; its chamfer pixels sit on diagonals
  // whose offset moves with f(k) = 2k + cut_of(k), which strictly grows with k. Each gives a
  // range of k no longer than the frame's size.
  std::array<std::pair<std::int64_t, std::int64_t>, 8> ranges = {{
      {-Y, fh - 1 - Y},
      {Y + Ht - fh, Y + Ht - 1},
      {-X, fw - 1 - X},
      {X + Wd - fw, X + Wd - 1},
  }};
  auto f = [&](std::int64_t k) { return 2 * k + cut_of(k); };
  auto k_range_of_f = [&](std::int64_t lo, std::int64_t hi) -> std::pair<std::int64_t, std::int64_t> {
    // First k with f(k) >= lo and last k with f(k) <= hi, over 0..t-1.
    std::int64_t a = 0, b = t;
    while (a < b) {
      const std::int64_t mid = a + (b - a) / 2;
      if (f(mid) >= lo) b = mid; else a = mid + 1;
    }
    const std::int64_t first = a;
    a = -1, b = t - 1;
    while (a < b) {
      const std::int64_t mid = a + (b - a + 1) / 2;
      if (f(mid) <= hi) a = mid; else b = mid - 1;
    }
    return {first, a};
  };
  const std::int64_t diag = fw + fh - 2;
  ranges[4] = k_range_of_f(-X - Y, diag - X - Y);                             // top-left
  ranges[5] = k_range_of_f(X + Wd - 1 - Y - (fw - 1), X + Wd - 1 - Y + fh - 1);  // top-right
  ranges[6] = k_range_of_f(Y + Ht - 1 - X - (fh - 1), Y + Ht - 1 - X + fw - 1);  // bottom-left
  ranges[7] = k_range_of_f(X + Wd + Y + Ht - 2 - diag, X + Wd + Y + Ht - 2);     // bottom-right
  for (auto& r : ranges) {
    r.first = std::max<std::int64_t>(r.first, 0);
    r.second = std::min(r.second, t - 1);
  }
  std::sort(ranges.begin(), ranges.end());

  // Every pixel gets the same colour, so the rings may be drawn in any order; a pixel's
  // result depends only on how often it is blended.
  auto ring = [&](std::int64_t k) {
    const std::int64_t L = X + k, T = Y + k, W = Wd - 2 * k, H = Ht - 2 * k;
    const std::int64_t c = cut_of(k);
    const std::int64_t across = std::max<std::int64_t>(W - 2 * c, 0);
    const std::int64_t down = std::max<std::int64_t>(H - 2 * c, 0);
    fill_rect64(frame, L + c, T, across, 1, color);
    fill_rect64(frame, L + c, T + H - 1, across, 1, color);
    fill_rect64(frame, L, T + c, 1, down, color);
    fill_rect64(frame, L + W - 1, T + c, 1, down, color);
    chamfer(frame, L + c, T, -1, 1, c, color);
    chamfer(frame, L + W - 1 - c, T, 1, 1, c, color);
    chamfer(frame, L + c, T + H - 1, -1, -1, c, color);
    chamfer(frame, L + W - 1 - c, T + H - 1, 1, -1, c, color);
  };
  std::int64_t next = 0;  // rings below this one are drawn already
  for (const auto& [lo, hi] : ranges) {
    for (std::int64_t k = std::max(lo, next); k <= hi; ++k) ring(k);
    next = std::max(next, hi + 1);
  }
}

void draw_divider(FrameBuffer& frame, std::int32_t cx, std::int32_t y, std::int32_t width,
                  std::uint32_t color) {
  const std::int64_t half = width / 2;
  const std::int64_t X = cx;
  fill_rect64(frame, X - half, y, half - 16, 1, color);
  fill_rect64(frame, X + 17, y, half - 16, 1, color);
  fill_diamond(frame, X, y, 7, color);
  fill_diamond(frame, X, y, 3, kDividerCore);
  fill_diamond(frame, X - half + 4, y, 3, color);
  fill_diamond(frame, X + half - 4, y, 3, color);
}

void draw_vertical_ornament(FrameBuffer& frame, std::int32_t cx, std::int32_t cy,
                            std::int32_t height, std::uint32_t color) {
  const std::int64_t half = std::max(height, 10) / 2;
  const std::uint32_t line_alpha =
      static_cast<std::uint32_t>(std::round(static_cast<double>(color >> 24) * 0.48));
  const std::uint32_t line = (line_alpha << 24) | (color & 0xFFFFFF);
  const std::int64_t X = cx, Y = cy;
  fill_rect64(frame, X, Y - half, 1, half - 4, line);
  fill_rect64(frame, X, Y + 5, 1, half - 4, line);
  fill_diamond(frame, X, Y, 3, color);
  fill_rect64(frame, X, Y - 1, 1, 1, kOrnamentCore);
  fill_rect64(frame, X - 1, Y, 3, 1, kOrnamentCore);
  fill_rect64(frame, X, Y + 1, 1, 1, kOrnamentCore);
}

void draw_marked_divider(FrameBuffer& frame, std::int32_t cx, std::int32_t y, std::uint32_t width,
                         std::int32_t gap, std::uint32_t color) {
  const std::int64_t half = width / 2;
  const std::int64_t g = gap / 2;
  const std::int64_t s = std::max<std::int64_t>(half - g, 0);
  const std::int64_t X = cx;
  fill_rect64(frame, X - half, y, s, 1, color);
  fill_rect64(frame, X + g, y, s, 1, color);
  fill_diamond(frame, X - half, y, 3, color);
  fill_diamond(frame, X - g, y, 3, color);
  fill_diamond(frame, X + g, y, 3, color);
  fill_diamond(frame, X + half, y, 3, color);
}

}  // namespace ossivane::pixels
