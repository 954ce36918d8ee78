/*
 * Implements the clipped drawing primitives on a FrameBuffer of 32-bit 0xAARRGGBB pixels stored
 * row by row, width pixels per row. Rectangles and discs are reduced to horizontal runs, which
 * blend_span or the full-width fast path hand to the row kernels at the level best_level picks.
 * Picture blits clip the picture's rectangle once and feed each visible row to an RGBA row kernel.
 * The nine-slice draw instead resamples each piece pixel by pixel in float and blends through
 * blend_pixel. Each entry point checks usable() and clips to the frame before it forms any pixel
 * index.
 */
#include "pixels/primitives.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "common/saturate.hpp"
#include "pixels/pixel_kernels.hpp"

namespace ossivane::pixels {

namespace {

// Blends a colour over pixels [x0, x1) of one row that already lies inside the frame.
void blend_span(FrameBuffer& frame, std::int64_t row, std::int64_t x0, std::int64_t x1,
                std::uint32_t color) {
  // Pixel (x, y) sits at y * width + x. The caller has already clipped row and x0..x1 to the
  // frame, so the casts never see negative values.
  std::uint32_t* p = frame.pixels.data() + static_cast<std::size_t>(row) * frame.width +
                     static_cast<std::size_t>(x0);
  const std::size_t n = static_cast<std::size_t>(x1 - x0);
  // Alpha 255 is stored as is and alpha 0 leaves the row untouched, so the kernel only ever gets
  // partial alphas.
  const std::uint32_t a = color >> 24;
  if (a == 255) {
    std::fill(p, p + n, color);
  } else if (a != 0) {
    kernels::blend_solid_row(kernels::best_level(), p, n, (color >> 16) & 0xFF,
                             (color >> 8) & 0xFF, color & 0xFF, a);
  }
}

}  // namespace

void fill_rect64(FrameBuffer& frame, std::int64_t x, std::int64_t y, std::int64_t w,
                 std::int64_t h, std::uint32_t color) {
  // A fully transparent colour changes nothing, so the function returns before any clipping.
  if ((color >> 24) == 0 || !usable(frame)) return;
  const std::int64_t fw = static_cast<std::int64_t>(frame.width);
  const std::int64_t fh = static_cast<std::int64_t>(frame.height);
  const std::int64_t x0 = std::max<std::int64_t>(x, 0);
  // add_saturate keeps x + w from overflowing, and the max with 0 turns a right edge left of the
  // frame into an empty range. A negative w gives x1 <= x0, which draws nothing. Example: x = -3,
  // w = 10 on a 100-wide frame gives columns 0..7.
  const std::int64_t x1 = std::min(fw, std::max<std::int64_t>(common::add_saturate(x, w), 0));
  const std::int64_t y0 = std::max<std::int64_t>(y, 0);
  const std::int64_t y1 = std::min(fh, std::max<std::int64_t>(common::add_saturate(y, h), 0));
  if (x0 >= x1 || y0 >= y1) return;
  if (x0 == 0 && x1 == fw) {
    // Whole rows are one contiguous run.
    std::uint32_t* p = frame.pixels.data() + static_cast<std::size_t>(y0 * fw);
    // Example: 3 full rows of a 640-wide frame become one run of 1920 pixels instead of three
    // calls.
    const std::size_t n = static_cast<std::size_t>((y1 - y0) * fw);
    if ((color >> 24) == 255) {
      std::fill(p, p + n, color);
    } else {
      kernels::blend_solid_row(kernels::best_level(), p, n, (color >> 16) & 0xFF,
                               (color >> 8) & 0xFF, color & 0xFF, color >> 24);
    }
    return;
  }
  // Narrower rectangles are drawn row by row, and each row is contiguous from x0 to x1.
  for (std::int64_t row = y0; row < y1; ++row) blend_span(frame, row, x0, x1, color);
}

void fill_rect(FrameBuffer& frame, std::int32_t x, std::int32_t y, std::int32_t w,
               std::int32_t h, std::uint32_t color) {
  // The 32-bit arguments widen to 64 bits, so x + w and y + h cannot overflow.
  fill_rect64(frame, x, y, w, h, color);
}

void blend_at(FrameBuffer& frame, std::int64_t x, std::int64_t y, std::uint32_t color) {
  if (!usable(frame) || x < 0 || y < 0 || x >= static_cast<std::int64_t>(frame.width) ||
      y >= static_cast<std::int64_t>(frame.height)) {
    return;
  }
  std::uint32_t& p = frame.pixels[static_cast<std::size_t>(y) * frame.width +
                                  static_cast<std::size_t>(x)];
  p = blend_pixel(p, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF, color >> 24);
}

void fill_disc(FrameBuffer& frame, std::int32_t cx, std::int32_t cy, std::int32_t r,
               std::uint32_t color) {
  // A non-positive radius, a transparent colour or an unusable frame draws nothing.
  if (r <= 0 || (color >> 24) == 0 || !usable(frame)) return;
  const std::int64_t fw = static_cast<std::int64_t>(frame.width);
  const std::int64_t fh = static_cast<std::int64_t>(frame.height);
  const std::int64_t R = r;
  const float rf = static_cast<float>(r);
  // dy0..dy1 are the vertical offsets whose rows lie in the frame, and dx_lo..dx_hi the horizontal
  // offsets whose columns do. Both ranges also stay within -r..r.
  const std::int64_t dy0 = std::max(-R, -static_cast<std::int64_t>(cy));
  const std::int64_t dy1 = std::min(R, fh - 1 - cy);
  const std::int64_t dx_lo = std::max(-R, -static_cast<std::int64_t>(cx));
  const std::int64_t dx_hi = std::min(R, fw - 1 - cx);
  // An empty column range means the disc lies wholly left or right of the frame.
  if (dx_lo > dx_hi) return;
  for (std::int64_t dy = dy0; dy <= dy1; ++dy) {
    // A pixel at offset (dx, dy) belongs to the disc when (dx/r)^2 + (dy/r)^2 <= 1, computed in
    // float the same way for every row.
    const float qy = static_cast<float>(dy) / rf;
    const float sy = qy * qy;
    auto inside = [&](std::int64_t d) {
      const float qx = static_cast<float>(d) / rf;
      return qx * qx + sy <= 1.0f;
    };
    // The binary search below starts from offset 0, so offset 0 must pass.
    if (!inside(0)) continue;
    // The test only weakens as |dx| grows (every float step is monotonic and symmetric), so
    // the row's pixels are the offsets -m..m for the largest m that passes.
    std::int64_t lo = 0, hi = R;
    // Binary search for the largest passing m in 0..r. mid rounds up so that lo = mid always moves
    // and the loop ends. Example r = 2: row dy = 0 gives m = 2 (five pixels); row dy = 1 (sy =
    // 0.25) passes 1 but not 2 (1.25), so m = 1; row dy = 2 gives m = 0, a single pixel.
    while (lo < hi) {
      const std::int64_t mid = lo + (hi - lo + 1) / 2;
      if (inside(mid)) lo = mid; else hi = mid - 1;
    }
    // Intersects -m..m with the frame's columns. The end passed to blend_span is exclusive, hence
    // b + 1.
    const std::int64_t a = std::max(-lo, dx_lo);
    const std::int64_t b = std::min(lo, dx_hi);
    if (a <= b) blend_span(frame, cy + dy, cx + a, cx + b + 1, color);
  }
}

namespace {

// Runs the row kernel over every row of the picture that lands inside the frame.
template <class Row>
void for_each_blit_row(FrameBuffer& frame, std::int32_t x, std::int32_t y,
                       const DecodedImage& image, Row&& row_kernel) {
  if (!usable(image) || !usable(frame)) return;
  const std::int64_t fw = static_cast<std::int64_t>(frame.width);
  const std::int64_t fh = static_cast<std::int64_t>(frame.height);
  const std::int64_t iw = static_cast<std::int64_t>(image.width);
  const std::int64_t ih = static_cast<std::int64_t>(image.height);
  // x0..x1 and y0..y1 are the frame pixels the picture covers. With x and y widened to 64 bits, x
  // + iw cannot overflow.
  const std::int64_t x0 = std::max<std::int64_t>(x, 0);
  const std::int64_t x1 = std::min(fw, x + iw);
  const std::int64_t y0 = std::max<std::int64_t>(y, 0);
  const std::int64_t y1 = std::min(fh, y + ih);
  if (x0 >= x1 || y0 >= y1) return;
  for (std::int64_t row = y0; row < y1; ++row) {
    std::uint32_t* dst = frame.pixels.data() + static_cast<std::size_t>(row * fw + x0);
    const std::uint8_t* src =
        image.rgba.data() + static_cast<std::size_t>(((row - y) * iw + (x0 - x)) * 4);
    row_kernel(dst, src, static_cast<std::size_t>(x1 - x0));
  }
}

}  // namespace

void blit_image(FrameBuffer& frame, std::int32_t x, std::int32_t y, const DecodedImage& image) {
  // The level is chosen once per call and shared by every row.
  const kernels::Level level = kernels::best_level();
  for_each_blit_row(frame, x, y, image,
                    [level](std::uint32_t* dst, const std::uint8_t* src, std::size_t n) {
                      kernels::blend_rgba_row(level, dst, src, n);
                    });
}

void blit_image_weighted(FrameBuffer& frame, std::int32_t x, std::int32_t y,
                         const DecodedImage& image, float weight) {
  const kernels::Level level = kernels::best_level();
  // The alpha table and factor are built once per call. The lambda holds them by reference, which
  // only lives for this call.
  const kernels::AlphaScale scale = kernels::make_alpha_scale(weight);
  for_each_blit_row(frame, x, y, image,
                    [level, &scale](std::uint32_t* dst, const std::uint8_t* src, std::size_t n) {
                      kernels::blend_rgba_scaled_row(level, dst, src, n, scale);
                    });
}

void draw_image_nine_slice(FrameBuffer& frame, const DecodedImage& image, EdgesF dest,
                           EdgesF source_insets, EdgesF dest_insets, float opacity,
                           std::optional<Rgb> tint) {
  if (!usable(image) || !usable(frame)) return;
  const float W = static_cast<float>(image.width);
  const float H = static_cast<float>(image.height);
  const float Dw = dest.right - dest.left;
  const float Dh = dest.bottom - dest.top;
  // A dest box with no positive width or height draws nothing.
  if (Dw <= 0 || Dh <= 0) return;
  opacity = std::clamp(opacity, 0.0f, 1.0f);
  // Insets are capped from above only.
  const float sl = std::min(source_insets.left, W / 2), sr = std::min(source_insets.right, W / 2);
  const float st = std::min(source_insets.top, H / 2), sb = std::min(source_insets.bottom, H / 2);
  const float dl = std::min(dest_insets.left, Dw / 2), dr = std::min(dest_insets.right, Dw / 2);
  const float dt = std::min(dest_insets.top, Dh / 2), db = std::min(dest_insets.bottom, Dh / 2);
  // Cut positions of the 3x3 grid. Piece (pi, pj) spans scol[pi]..scol[pi+1] by
  // srow[pj]..srow[pj+1] in the picture, and the matching dcol/drow intervals on the frame.
  // Example: W = 30 with left and right insets of 10 gives columns 0, 10, 20, 30.
  const float scol[4] = {0, sl, W - sr, W};
  const float srow[4] = {0, st, H - sb, H};
  const float dcol[4] = {dest.left, dest.left + dl, dest.right - dr, dest.right};
  const float drow[4] = {dest.top, dest.top + dt, dest.bottom - db, dest.bottom};

  const std::int64_t fw = static_cast<std::int64_t>(frame.width);
  const std::int64_t fh = static_cast<std::int64_t>(frame.height);
  const std::int64_t iw = static_cast<std::int64_t>(image.width);
  const std::int64_t ih = static_cast<std::int64_t>(image.height);
  const std::uint8_t* rgba = image.rgba.data();
  // Samples per axis are ceil(step) clamped to 1..4. A piece shrunk 2.5 times takes 3 samples per
  // axis; an enlarged piece takes 1.
  auto taps = [](float step) {
    const float t = std::ceil(step);
    return t >= 4 ? 4 : t >= 1 ? static_cast<int>(t) : 1;
  };
  // Floors a source coordinate and clamps it to 0..n-1, so samples at or past an edge reuse the
  // edge pixel.
  auto clamp_index = [](float v, std::int64_t n) {
    return std::clamp<std::int64_t>(common::saturate<std::int64_t>(std::floor(v)), 0, n - 1);
  };

  for (int pj = 0; pj < 3; ++pj) {
    for (int pi = 0; pi < 3; ++pi) {
      const float sx0 = scol[pi], sx1 = scol[pi + 1], sy0 = srow[pj], sy1 = srow[pj + 1];
      // A piece with no positive source width or height, such as one behind a zero inset or a NaN,
      // is skipped.
      if (!(sx1 - sx0 > 0) || !(sy1 - sy0 > 0)) continue;
      const float dx0 = dcol[pi], dx1 = dcol[pi + 1], dy0 = drow[pj], dy1 = drow[pj + 1];
      // Each piece's frame position and size are rounded independently of its neighbours.
      const std::int32_t X0 = common::round_i32((dx0));
      const std::int32_t Y0 = common::round_i32((dy0));
      const std::int32_t cols = common::round_i32((dx1 - dx0));
      const std::int32_t rows = common::round_i32((dy1 - dy0));
      if (cols <= 0 || rows <= 0) continue;
      // Picture pixels per frame pixel within this piece.
      const float step_x = (sx1 - sx0) / static_cast<float>(cols);
      const float step_y = (sy1 - sy0) / static_cast<float>(rows);
      const int nx = taps(step_x), ny = taps(step_y);
      const float n_taps = static_cast<float>(nx * ny);
      // Only the piece's pixels inside the frame are visited.
      const std::int64_t k0 = std::max<std::int64_t>(0, -static_cast<std::int64_t>(X0));
      const std::int64_t k1 = std::min<std::int64_t>(cols, fw - X0);
      const std::int64_t j0 = std::max<std::int64_t>(0, -static_cast<std::int64_t>(Y0));
      const std::int64_t j1 = std::min<std::int64_t>(rows, fh - Y0);
      for (std::int64_t j = j0; j < j1; ++j) {
        std::int64_t tap_rows[4];
        // Sample rows sit at the centres of ny equal slices of frame row j. Example: sy0 = 0,
        // step_y = 2, ny = 2, j = 3 gives positions 6.5 and 7.5, which are picture rows 6 and 7.
        for (int l = 0; l < ny; ++l) {
          tap_rows[l] = clamp_index(
              sy0 + (static_cast<float>(j) + (static_cast<float>(l) + 0.5f) / static_cast<float>(ny)) *
                        step_y,
              ih);
        }
        // Index of the piece's column 0 in this row (may lie left of the row; k0 skips that).
        const std::int64_t base = (Y0 + j) * fw + X0;
        for (std::int64_t k = k0; k < k1; ++k) {
          // A sums the tap alphas (0..1 each). Sr, Sg and Sb sum the colours weighted by alpha, so
          // transparent taps add no colour.
          float A = 0, Sr = 0, Sg = 0, Sb = 0;
          for (int l = 0; l < ny; ++l) {
            const std::uint8_t* row = rgba + static_cast<std::size_t>(tap_rows[l] * iw * 4);
            for (int m = 0; m < nx; ++m) {
              const std::int64_t c = clamp_index(
                  sx0 + (static_cast<float>(k) + (static_cast<float>(m) + 0.5f) / static_cast<float>(nx)) *
                            step_x,
                  iw);
              const std::uint8_t* p = row + c * 4;
              const float alpha = static_cast<float>(p[3]) / 255.0f;
              A += alpha;
              Sr += static_cast<float>(p[0]) * alpha;
              Sg += static_cast<float>(p[1]) * alpha;
              Sb += static_cast<float>(p[2]) * alpha;
            }
          }
          // The output alpha is the mean tap alpha times opacity. Example: 4 taps, two opaque and
          // two clear, opacity 1: A = 2, so a = round(0.5 * 255) = 128.
          const float a = std::round(A / n_taps * opacity * 255.0f);
          const std::uint32_t out_alpha = a >= 255.0f ? 255u : a > 0 ? static_cast<std::uint32_t>(a) : 0u;
          // A pixel the taps do not cover is left as is.
          if (out_alpha == 0) continue;
          std::uint32_t r, g, b;
          if (tint) {
            r = tint->r, g = tint->g, b = tint->b;
          } else {
            // The colour is the alpha-weighted mean, so in the example above two opaque taps with
            // red 200 give r = 200, undiluted by the clear taps. FLT_EPSILON keeps the divisor
            // above zero.
            const float den = std::max(A, FLT_EPSILON);
            auto channel = [den](float s) {
              const float v = std::round(s / den);
              return v >= 255.0f ? 255u : v > 0 ? static_cast<std::uint32_t>(v) : 0u;
            };
            r = channel(Sr), g = channel(Sg), b = channel(Sb);
          }
          // base + k lies in the frame because k runs over k0..k1 and j over j0..j1.
          std::uint32_t& px = frame.pixels[static_cast<std::size_t>(base + k)];
          px = blend_pixel(px, r, g, b, out_alpha);
        }
      }
    }
  }
}

}  // namespace ossivane::pixels
