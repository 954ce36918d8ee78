/*
 * Rasterises one glyph: its outline in font units is scaled by f, flipped so y grows downwards,
 * shifted so the bitmap's top-left pixel is 0,0, accumulated segment by segment and summed into
 * coverage bytes.
 */
#include "text/glyph_cache.hpp"

#include <cmath>

#include "text/coverage_raster.hpp"
#include "text/glyph_outline.hpp"
#include "common/saturate.hpp"

namespace ossivane::text {

std::optional<GlyphBitmap> rasterise_glyph(const ParsedFace& face, std::uint16_t glyph, float f) {
  std::optional<GlyphOutline> outline = outline_glyph(face, glyph);
  if (!outline) return std::nullopt;
  const auto [x_min, y_max, x_max, y_min] = outline->bounds;
  // Font y grows upwards, so top comes from y_max and bottom from y_min, both negated; floor and
  // ceil widen the box to whole pixels. For x_min -30, x_max 530 and f 0.02, left is -1, right 11,
  // width 12.
  const float left = std::floor(x_min * f);
  const float top = std::floor(-(y_max * f));
  const float right = std::ceil(x_max * f);
  const float bottom = std::ceil(-(y_min * f));
  const std::uint64_t width = common::round_saturate<std::uint64_t>(std::fmax(right - left, 0.0f));
  const std::uint64_t height = common::round_saturate<std::uint64_t>(std::fmax(bottom - top, 0.0f));
  // Zero comes from a degenerate box, an f of 0, or a negative f, which turns the box inside out.
  if (width == 0 || height == 0) return std::nullopt;
  if (width > kMaxGlyphBitmapSide || height > kMaxGlyphBitmapSide) return std::nullopt;

  CoverageAccumulator acc(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
  // Subtracting left and top places every outline point within 0..width by 0..height.
  auto to_pixels = [&](const OutlinePoint& p) {
    return RasterPoint{p.x * f - left, -(p.y * f) - top};
  };
  for (const OutlineCurve& curve : outline->curves) {
    if (const auto* line = std::get_if<OutlineLine>(&curve)) {
      acc.add_line(to_pixels(line->start), to_pixels(line->end));
    } else if (const auto* quad = std::get_if<OutlineQuad>(&curve)) {
      acc.add_quad(to_pixels(quad->start), to_pixels(quad->control), to_pixels(quad->end));
    } else if (const auto* cubic = std::get_if<OutlineCubic>(&curve)) {
      acc.add_cubic(to_pixels(cubic->start), to_pixels(cubic->control1),
                    to_pixels(cubic->control2), to_pixels(cubic->end));
    }
  }
  GlyphBitmap bitmap;
  bitmap.width = static_cast<std::uint32_t>(width);
  bitmap.height = static_cast<std::uint32_t>(height);
  // Only width x height cells are summed, so the padding that takes the last row's spill never
  // reaches the bitmap.
  bitmap.coverage = coverage_from_cells(acc.cells(), width * height);
  // left and top come from floor, so they are whole numbers; saturating keeps huge ones within
  // int32.
  bitmap.left = common::saturate<std::int32_t>(left);
  bitmap.top = common::saturate<std::int32_t>(top);
  return bitmap;
}

}  // namespace ossivane::text
