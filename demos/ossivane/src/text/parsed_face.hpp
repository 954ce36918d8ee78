// A face parsed by the font parser from a font file's bytes and a face index, with its Unicode
// character-map subtables and the shaper built over the same face.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "text/font_file_cache.hpp"

typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_CharMapRec_* FT_CharMap;
typedef struct hb_font_t hb_font_t;
typedef struct hb_buffer_t hb_buffer_t;

namespace ossivane::text {

// One kept character-map subtable, in the order of the face's character-map table.
struct CmapSubtable {
  std::uint16_t platform_id = 0;
  std::uint16_t encoding_id = 0;
  long format = -1;
  FT_CharMap charmap = nullptr;
};

class ParsedFace {
 public:
  ~ParsedFace();
  ParsedFace(const ParsedFace&) = delete;
  ParsedFace& operator=(const ParsedFace&) = delete;

  FT_Face ft_face() const { return face_; }
  const std::vector<CmapSubtable>& subtables() const { return subtables_; }

  std::uint16_t units_per_em() const;
  std::int16_t ascender() const;
  std::int16_t descender() const;
  // Horizontal advance in font units, or nothing when the face gives none for the glyph.
  std::optional<std::uint16_t> advance(std::uint16_t glyph) const;

  // The shaper's font (scaled in font units) and a buffer to reuse; null when the shaper
  // could not be built for this face.
  hb_font_t* shaper_font() const { return hb_font_; }
  hb_buffer_t* shaper_buffer() const { return hb_buffer_; }

 private:
  friend std::unique_ptr<ParsedFace> parse_face(SharedFontBytes bytes, std::uint32_t face_index);
  ParsedFace() = default;

  SharedFontBytes bytes_;
  FT_Face face_ = nullptr;
  std::vector<CmapSubtable> subtables_;
  hb_font_t* hb_font_ = nullptr;
  hb_buffer_t* hb_buffer_ = nullptr;
};

// Null when the parser rejects the bytes at that index. The face keeps the bytes alive.
std::unique_ptr<ParsedFace> parse_face(SharedFontBytes bytes, std::uint32_t face_index);

// The Unicode subtables of the face's character map, in table order.
std::vector<CmapSubtable> preparse_face_tables(FT_Face face);

// The first kept subtable's glyph for the character; 0 when none maps it.
std::uint16_t glyph_index(const std::vector<CmapSubtable>& subtables, char32_t c);

}  // namespace ossivane::text
