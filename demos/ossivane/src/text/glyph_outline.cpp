/*
 * Turns a glyph of a FreeType face into line, quadratic and cubic segments in unscaled font units,
 * with its control box as bounds. FreeType's outline walk drives four callbacks that feed an
 * OutlineCollector through a Walk, which tracks whether a contour is open so each contour gets one
 * closing line back to its first point. outline_glyph loads the glyph, walks it, closes the last
 * contour and refuses glyphs whose box has no area.
 */
#include "text/glyph_outline.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <limits>

namespace ossivane::text {

// Starts a contour: the point becomes both the current point and the first point that close joins
// back to.
void OutlineCollector::move_to(float x, float y) {
  last = {x, y};
  start = last;
}

void OutlineCollector::line_to(float x, float y) {
  const OutlinePoint to{x, y};
  curves.push_back(OutlineLine{last, to});
  last = to;
}

void OutlineCollector::quad_to(float x1, float y1, float x, float y) {
  const OutlinePoint to{x, y};
  curves.push_back(OutlineQuad{last, {x1, y1}, to});
  last = to;
}

void OutlineCollector::curve_to(float x1, float y1, float x2, float y2, float x, float y) {
  const OutlinePoint to{x, y};
  curves.push_back(OutlineCubic{last, {x1, y1}, {x2, y2}, to});
  last = to;
}

// The closing line is added even with zero length when the contour already ends at its start;
// clearing start makes a further close add nothing.
void OutlineCollector::close() {
  if (!start) return;
  curves.push_back(OutlineLine{last, *start});
  last = *start;
  start.reset();
}

namespace {

// FreeType walks each contour from a move to its implicit end; the collector gets one close
// per contour end, called before the next contour starts and after the walk.
struct Walk {
  OutlineCollector collector;
  bool open = false;
};

float units(FT_Pos v) { return static_cast<float>(v); }

int walk_move(const FT_Vector* to, void* user) {
  auto* walk = static_cast<Walk*>(user);
  if (walk->open) walk->collector.close();
  walk->collector.move_to(units(to->x), units(to->y));
  walk->open = true;
  // A nonzero return from any callback would stop FT_Outline_Decompose with that error; these
  // callbacks always return 0.
  return 0;
}
int walk_line(const FT_Vector* to, void* user) {
  static_cast<Walk*>(user)->collector.line_to(units(to->x), units(to->y));
  return 0;
}
int walk_conic(const FT_Vector* c, const FT_Vector* to, void* user) {
  static_cast<Walk*>(user)->collector.quad_to(units(c->x), units(c->y), units(to->x),
                                              units(to->y));
  return 0;
}
int walk_cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  static_cast<Walk*>(user)->collector.curve_to(units(c1->x), units(c1->y), units(c2->x),
                                               units(c2->y), units(to->x), units(to->y));
  return 0;
}

// FT_Pos is wider than 16 bits; out-of-range box values pin to the int16 limits instead of
// wrapping.
std::int16_t clamp16(FT_Pos v) {
  if (v < std::numeric_limits<std::int16_t>::min()) return std::numeric_limits<std::int16_t>::min();
  if (v > std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<std::int16_t>::max();
  return static_cast<std::int16_t>(v);
}

}  // namespace

std::optional<GlyphOutline> outline_glyph(const ParsedFace& parsed, std::uint16_t glyph) {
  FT_Face face = parsed.ft_face();
  // Glyph ids at or past the face's glyph count are refused before FreeType loads anything.
  if (!face || glyph >= face->num_glyphs) return std::nullopt;
  // Unscaled and without embedded bitmaps, so the slot holds an outline in font units or the glyph
  // is refused below.
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) return std::nullopt;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return std::nullopt;

  Walk walk;
  FT_Outline_Funcs funcs{};
  funcs.move_to = walk_move;
  funcs.line_to = walk_line;
  funcs.conic_to = walk_conic;
  funcs.cubic_to = walk_cubic;
  // An outline with no points, as for a blank glyph, skips the walk; its box is then empty and the
  // glyph is refused below.
  if (slot->outline.n_points > 0 && FT_Outline_Decompose(&slot->outline, &funcs, &walk) != 0) {
    return std::nullopt;
  }
  if (walk.open) walk.collector.close();

  // The control box holds every point, so no point of the outline lies outside the bitmap.
  FT_BBox box{};
  FT_Outline_Get_CBox(&slot->outline, &box);
  const std::int16_t x_min = clamp16(box.xMin), y_min = clamp16(box.yMin);
  const std::int16_t x_max = clamp16(box.xMax), y_max = clamp16(box.yMax);
  // Zero width or height, such as a box running from 100 to 100 in x, leaves nothing to draw.
  if (x_min >= x_max || y_min >= y_max) return std::nullopt;

  walk.collector.close();
  GlyphOutline outline;
  // The order x_min, y_max, x_max, y_min is the order rasterise_glyph unpacks.
  outline.bounds = {static_cast<float>(x_min), static_cast<float>(y_max),
                    static_cast<float>(x_max), static_cast<float>(y_min)};
  outline.curves = std::move(walk.collector.curves);
  return outline;
}

}  // namespace ossivane::text
