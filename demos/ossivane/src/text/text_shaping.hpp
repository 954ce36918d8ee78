// Shaping and measuring a text with a face at a size, in pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/font_face.hpp"

namespace ossivane::text {

struct ShapedGlyph {
  float x_advance = 0;
  float x_offset = 0;
  float y_offset = 0;  // positive upwards
  std::uint16_t glyph_id = 0;
  friend bool operator==(const ShapedGlyph&, const ShapedGlyph&) = default;
};

// Pixels per font unit for the baseline, unshaped advances and glyph bitmaps. A face whose
// ascender does not exceed its descender uses size / units_per_em; nothing when that leaves
// no factor (units_per_em 0 as well).
std::optional<float> pixel_factor(const ParsedFace& face, float size);

// The shaper's glyphs in output order; nothing when the face has no shaper or no units per em.
std::optional<std::vector<ShapedGlyph>> shape_text(const FontFace& face, std::string_view text,
                                                   float size);

// The characters of a text mapped one by one through the face's character maps, for when
// shaping is not possible. Line feeds are skipped; invalid bytes read as U+FFFD.
class UnshapedGlyphs {
 public:
  UnshapedGlyphs(std::string_view text, const ParsedFace& face, float f)
      : text_(text), face_(face), f_(f) {}
  std::optional<ShapedGlyph> next_unshaped_glyph();

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  const ParsedFace& face_;
  float f_;
};

// The sum of the shaped advances, or of the unshaped ones (line feeds included) without a
// shaper; 0 for a face that does not parse.
float text_width(const FontFace& face, std::string_view text, float size);

}  // namespace ossivane::text
