// Coverage bitmaps of glyphs at a size, kept by each face for as long as it lives.
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "text/parsed_face.hpp"

namespace ossivane::text {

struct GlyphBitmap {
  std::vector<std::uint8_t> coverage;  // width x height bytes, rows from the top
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::int32_t left = 0;  // from the rounded origin on the baseline to the top-left pixel
  std::int32_t top = 0;   // negative for a glyph above the baseline
};

// Sizes compare by their bits, so 16.0 and 16.5 are different entries.
struct GlyphKey {
  std::uint16_t glyph_id = 0;
  std::uint32_t size_bits = 0;
  GlyphKey() = default;
  GlyphKey(std::uint16_t glyph, float size)
      : glyph_id(glyph), size_bits(std::bit_cast<std::uint32_t>(size)) {}
  friend bool operator==(const GlyphKey&, const GlyphKey&) = default;
};

struct GlyphKeyHash {
  std::size_t operator()(const GlyphKey& k) const {
    return std::hash<std::uint64_t>{}(static_cast<std::uint64_t>(k.size_bits) << 16 | k.glyph_id);
  }
};

using GlyphCache = std::unordered_map<GlyphKey, GlyphBitmap, GlyphKeyHash>;

// Bitmaps larger than this on a side are never made.
inline constexpr std::uint32_t kMaxGlyphBitmapSide = 4096;

// The glyph's coverage at pixel factor f; nothing for a glyph without outline or with an empty
// or oversized bitmap.
std::optional<GlyphBitmap> rasterise_glyph(const ParsedFace& face, std::uint16_t glyph, float f);

}  // namespace ossivane::text
