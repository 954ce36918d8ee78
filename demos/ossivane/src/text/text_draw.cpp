/*
 * Draws a text line by shaping it, or by mapping its characters one by one when shaping is not
 * possible, then blending each glyph's coverage bitmap into the frame at the pen position. Bitmaps
 * are rasterised on first use and kept in the face's glyph cache under glyph and size.
 * draw_text_block wraps the text with wrap_text first and draws each resulting line one
 * line_height lower.
 */
#include "text/text_draw.hpp"

#include <algorithm>

#include "common/saturate.hpp"
#include "text/text_shaping.hpp"
#include "text/text_wrap.hpp"

namespace ossivane::text {

using pixels::blend_pixel;
using pixels::FrameBuffer;
namespace {

void blend_bitmap(FrameBuffer& frame, const GlyphBitmap& bitmap, std::int64_t origin_x,
                  std::int64_t origin_y, std::uint32_t colour) {
  // The top byte of the colour is dropped here; only the coverage value sets the blend weight.
  const std::uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
  const std::int64_t x0 = origin_x + bitmap.left;
  const std::int64_t y0 = origin_y + bitmap.top;
  const std::int64_t fw = static_cast<std::int64_t>(frame.width);
  const std::int64_t fh = static_cast<std::int64_t>(frame.height);
  // Only the rows and columns that land inside the frame are walked.
  const std::int64_t i_first = std::max<std::int64_t>(0, -x0);
  // Example: a bitmap 10 wide at x0 = -3 in a frame 100 wide gives i_first 3 and i_end 10, so its
  // columns 3 to 9 land on frame columns 0 to 6.
  const std::int64_t i_end = std::min<std::int64_t>(bitmap.width, fw - x0);
  const std::int64_t j_first = std::max<std::int64_t>(0, -y0);
  const std::int64_t j_end = std::min<std::int64_t>(bitmap.height, fh - y0);
  // A pixel buffer smaller than width times height draws nothing, so the row and column indexes
  // computed below stay inside it.
  if (frame.pixels.size() < frame.width * frame.height) return;
  // A bitmap wholly left or right of the frame stops here; one wholly above or below leaves the
  // row loop empty.
  if (i_first >= i_end) return;
  for (std::int64_t j = j_first; j < j_end; ++j) {
    // Both pointers start at the first column kept, so neither ever points before its array.
    const std::uint8_t* row = bitmap.coverage.data() + j * bitmap.width + i_first;
    std::uint32_t* out = frame.pixels.data() + (y0 + j) * fw + (x0 + i_first);
    for (std::int64_t k = 0; k < i_end - i_first; ++k) {
      const std::uint8_t c = row[k];
      // Zero coverage leaves the pixel unchanged.
      if (c == 0) continue;
      out[k] = blend_pixel(out[k], r, g, b, c);
    }
  }
}

}  // namespace

void draw_text(FrameBuffer& frame, const FontFace& face, std::string_view text, std::int32_t x,
               std::int32_t y, float size, std::uint32_t colour) {
  if (!face.parsed || text.empty()) return;
  const ParsedFace& parsed = *face.parsed;
  const std::optional<float> f = pixel_factor(parsed, size);
  if (!f) return;
  // Pixel distance from the line's top to the baseline, using the same factor as the bitmaps.
  const float ascent = static_cast<float>(parsed.ascender()) * *f;

  std::vector<ShapedGlyph> glyphs;
  if (auto shaped = shape_text(face, text, size)) {
    glyphs = std::move(*shaped);
  } else {
    // Fallback for a face without a shaper or with zero units per em.
    UnshapedGlyphs unshaped(text, parsed, *f);
    while (auto glyph = unshaped.next_unshaped_glyph()) glyphs.push_back(*glyph);
  }

  const float baseline = static_cast<float>(y) + ascent;
  float pen = static_cast<float>(x);
  for (const ShapedGlyph& glyph : glyphs) {
    const std::int32_t origin_x = common::round_saturate<std::int32_t>(pen + glyph.x_offset);
    // y_offset is positive upwards but frame rows grow downwards, hence the subtraction: baseline
    // 30 with y_offset 2 gives row 28.
    const std::int32_t origin_y = common::round_saturate<std::int32_t>(baseline - glyph.y_offset);
    const GlyphKey key(glyph.glyph_id, size);
    auto it = face.glyph_cache.find(key);
    // A glyph that rasterises to nothing is not cached and is retried on every draw; the pen still
    // moves by its advance.
    if (it == face.glyph_cache.end()) {
      if (std::optional<GlyphBitmap> bitmap = rasterise_glyph(parsed, glyph.glyph_id, *f)) {
        it = face.glyph_cache.emplace(key, std::move(*bitmap)).first;
      }
    }
    if (it != face.glyph_cache.end()) blend_bitmap(frame, it->second, origin_x, origin_y, colour);
    // The pen stays a float, so fractional advances add up without per-glyph rounding drift.
    pen += glyph.x_advance;
  }
}

void draw_text_block(FrameBuffer& frame, const FontFace& face, std::string_view text,
                     std::int32_t x, std::int32_t y, std::int32_t max_width,
                     std::int32_t line_height, float size, std::uint32_t colour) {
  const std::vector<std::string> lines = wrap_text(face, text, max_width, size);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // Computed in 64 bits so k * line_height cannot overflow; a line whose top falls outside int32
    // is skipped while later lines are still tried.
    const std::int64_t line_y = static_cast<std::int64_t>(y) +
                                static_cast<std::int64_t>(k) * static_cast<std::int64_t>(line_height);
    if (line_y < INT32_MIN || line_y > INT32_MAX) continue;
    draw_text(frame, face, lines[k], x, static_cast<std::int32_t>(line_y), size, colour);
  }
}

}  // namespace ossivane::text
