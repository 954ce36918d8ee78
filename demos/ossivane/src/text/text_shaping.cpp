/*
 * Turns a text into pixel-positioned glyphs and widths for a face at a size. With a shaper, the
 * text goes through the face's one reusable shaping buffer, whose positions are in font units and
 * are scaled by size over units per em. Without one, each character is looked up in the face's
 * character-map subtables and its advance is scaled by pixel_factor. Because every shaping call
 * refills the same buffer, its glyphs must be read before the next shaping call on that face.
 */
#include "text/text_shaping.hpp"

#include <hb.h>

#include <cmath>

#include "common/text.hpp"

namespace ossivane::text {
namespace {

// Shapes the text in the face's reusable buffer; null when shaping is not possible. Invalid
// UTF-8 is replaced first, so the shaper sees the same characters as the unshaped path.
hb_buffer_t* shape_into_buffer(const ParsedFace& face, std::string_view text) {
  hb_font_t* font = face.shaper_font();
  hb_buffer_t* buffer = face.shaper_buffer();
  // Zero units per em is rejected here because both callers divide by it afterwards.
  if (!font || !buffer || face.units_per_em() == 0) return nullptr;
  // Removes the previous call's text and glyphs from the reused buffer.
  hb_buffer_clear_contents(buffer);
  std::string replaced;
  if (!common::is_valid_utf8(text)) {
    replaced = common::lossy_utf8(text);
    // replaced lives until the function returns, so text still views valid bytes when they are
    // added.
    text = replaced;
  }
  // The whole text is both the item and its context.
  hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0,
                     static_cast<int>(text.size()));
  // Script, language and direction are guessed from the added characters.
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(font, buffer, nullptr, 0);
  return buffer;
}

float unshaped_advance(const ParsedFace& face, char32_t c, float f) {
  const std::uint16_t glyph = glyph_index(face.subtables(), c);
  // An unmapped character uses glyph 0's advance; a glyph without an advance adds nothing.
  return f * static_cast<float>(face.advance(glyph).value_or(0));
}

}  // namespace

std::optional<float> pixel_factor(const ParsedFace& face, float size) {
  const float upem = static_cast<float>(face.units_per_em());
  const float h = static_cast<float>(face.ascender()) - static_cast<float>(face.descender());
  if (!(h > 0)) {
    if (upem == 0) return std::nullopt;
    return size / upem;
  }
  // With nonzero units per em this is size / upem again; with upem 0 it falls back to size / h.
  // Example: ascender 800, descender -200, upem 0, size 16 gives 16 / 1000 = 0.016.
  const float s = upem != 0 ? size * h / upem : size;
  return s / h;
}

std::optional<std::vector<ShapedGlyph>> shape_text(const FontFace& face, std::string_view text,
                                                   float size) {
  if (!face.parsed) return std::nullopt;
  const ParsedFace& parsed = *face.parsed;
  hb_buffer_t* buffer = shape_into_buffer(parsed, text);
  if (!buffer) return std::nullopt;
  const float k = size / static_cast<float>(parsed.units_per_em());
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
  std::vector<ShapedGlyph> glyphs;
  glyphs.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    glyphs.push_back({static_cast<float>(positions[i].x_advance) * k,
                      static_cast<float>(positions[i].x_offset) * k,
                      static_cast<float>(positions[i].y_offset) * k,
                      static_cast<std::uint16_t>(infos[i].codepoint & 0xFFFF)});
  }
  return glyphs;
}

std::optional<ShapedGlyph> UnshapedGlyphs::next_unshaped_glyph() {
  while (pos_ < text_.size()) {
    const common::Utf8Step step = common::decode_utf8_at(text_, pos_);
    pos_ += step.length;
    // Line feeds give no glyph here, unlike text_width's unshaped sum.
    if (step.code_point == U'\n') continue;
    const std::uint16_t glyph = glyph_index(face_.subtables(), step.code_point);
    // An unmapped character yields glyph 0 with that glyph's advance and no offsets.
    return ShapedGlyph{f_ * static_cast<float>(face_.advance(glyph).value_or(0)), 0, 0, glyph};
  }
  return std::nullopt;
}

float text_width(const FontFace& face, std::string_view text, float size) {
  if (!face.parsed) return 0;
  const ParsedFace& parsed = *face.parsed;
  if (hb_buffer_t* buffer = shape_into_buffer(parsed, text)) {
    // The same sum as over shape_text's glyphs, without building the list.
    const float k = size / static_cast<float>(parsed.units_per_em());
    unsigned count = 0;
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    float width = 0;
    // Only advances are summed; glyph offsets do not change the width.
    for (unsigned i = 0; i < count; ++i) width += static_cast<float>(positions[i].x_advance) * k;
    return width;
  }
  const std::optional<float> f = pixel_factor(parsed, size);
  if (!f) return 0;
  float width = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const common::Utf8Step step = common::decode_utf8_at(text, pos);
    pos += step.length;
    width += unshaped_advance(parsed, step.code_point, *f);
  }
  return width;
}

}  // namespace ossivane::text
