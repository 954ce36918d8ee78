#include "text/parsed_face.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include <hb.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace ossivane::text {
namespace {

// One library for the whole process, never released (faces may outlive static destructors).
FT_Library freetype() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return static_cast<FT_Library>(nullptr);
    return lib;
  }();
  return library;
}

bool is_unicode_subtable(std::uint16_t platform, std::uint16_t encoding, long format) {
  if (platform == 0) return true;
  if (platform == 3 && encoding == 1) return true;
  if (platform == 3 && encoding == 10) return format == 12 || format == 13;
  return false;
}

// Platform and encoding of each record of the face's character-map table, in table order;
// empty for a face without one.
std::vector<std::pair<std::uint16_t, std::uint16_t>> cmap_records(FT_Face face) {
  const FT_ULong tag = FT_MAKE_TAG('c', 'm', 'a', 'p');
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0 || length < 4) return {};
  // Only the header and the records are read, not the subtables behind them.
  FT_Byte header[4];
  FT_ULong header_length = sizeof header;
  if (FT_Load_Sfnt_Table(face, tag, 0, header, &header_length) != 0) return {};
  const FT_ULong count = std::min<FT_ULong>(header[2] << 8 | header[3], (length - 4) / 8);
  if (count == 0) return {};
  std::vector<FT_Byte> table(count * 8);
  FT_ULong table_length = table.size();
  if (FT_Load_Sfnt_Table(face, tag, 4, table.data(), &table_length) != 0) return {};
  std::vector<std::pair<std::uint16_t, std::uint16_t>> records;
  for (FT_ULong i = 0; i < count; ++i) {
    const FT_Byte* r = table.data() + 8 * i;
    records.emplace_back(static_cast<std::uint16_t>(r[0] << 8 | r[1]),
                         static_cast<std::uint16_t>(r[2] << 8 | r[3]));
  }
  return records;
}

}  // namespace

ParsedFace::~ParsedFace() {
  if (hb_buffer_) hb_buffer_destroy(hb_buffer_);
  if (hb_font_) hb_font_destroy(hb_font_);
  if (face_) FT_Done_Face(face_);
}

std::uint16_t ParsedFace::units_per_em() const { return face_->units_per_EM; }
std::int16_t ParsedFace::ascender() const { return face_->ascender; }
std::int16_t ParsedFace::descender() const { return face_->descender; }

std::optional<std::uint16_t> ParsedFace::advance(std::uint16_t glyph) const {
  if (glyph >= face_->num_glyphs) return std::nullopt;
  FT_Fixed value = 0;
  if (FT_Get_Advance(face_, glyph, FT_LOAD_NO_SCALE, &value) != 0) return std::nullopt;
  if (value < 0) return std::nullopt;
  if (value > 0xFFFF) return std::uint16_t{0xFFFF};
  return static_cast<std::uint16_t>(value);
}

std::vector<CmapSubtable> preparse_face_tables(FT_Face face) {
  // FreeType lists the table's subtables in order, leaving out broken ones, and may append
  // maps it built itself (from glyph names, for a CFF face without a Unicode subtable): only
  // a charmap matched to a record of the table, in order, is one of its subtables.
  const auto records = cmap_records(face);
  std::size_t next_record = 0;
  std::vector<CmapSubtable> kept;
  for (FT_Int i = 0; i < face->num_charmaps; ++i) {
    FT_CharMap map = face->charmaps[i];
    std::size_t r = next_record;
    while (r < records.size() &&
           records[r] != std::pair<std::uint16_t, std::uint16_t>(map->platform_id, map->encoding_id)) {
      ++r;
    }
    if (r == records.size()) continue;
    next_record = r + 1;
    const long format = FT_Get_CMap_Format(map);
    if (!is_unicode_subtable(map->platform_id, map->encoding_id, format)) continue;
    kept.push_back({map->platform_id, map->encoding_id, format, map});
  }
  return kept;
}

std::uint16_t glyph_index(const std::vector<CmapSubtable>& subtables, char32_t c) {
  for (const CmapSubtable& table : subtables) {
    // Format 8 never yields a glyph here; format 14 holds variation sequences only.
    if (table.format == 8 || table.format == 14) continue;
    FT_Face face = table.charmap->face;
    if (face->charmap != table.charmap && FT_Set_Charmap(face, table.charmap) != 0) continue;
    const FT_UInt glyph = FT_Get_Char_Index(face, c);
    if (glyph != 0 && glyph <= 0xFFFF) return static_cast<std::uint16_t>(glyph);
  }
  return 0;
}

std::unique_ptr<ParsedFace> parse_face(SharedFontBytes bytes, std::uint32_t face_index) {
  FT_Library library = freetype();
  if (!library || !bytes || bytes->empty()) return nullptr;
  // FreeType reads the high bits of a face index as a named instance; those are no faces here.
  if (face_index > 0xFFFF) return nullptr;
  std::unique_ptr<ParsedFace> parsed(new ParsedFace);
  parsed->bytes_ = bytes;
  if (FT_New_Memory_Face(library, bytes->data(), static_cast<FT_Long>(bytes->size()),
                         static_cast<FT_Long>(face_index), &parsed->face_) != 0) {
    parsed->face_ = nullptr;
    return nullptr;
  }
  parsed->subtables_ = preparse_face_tables(parsed->face_);

  // The shaper reads the same bytes at the same index; positions come back in font units.
  hb_blob_t* blob = nullptr;
  if (bytes->size() <= std::numeric_limits<unsigned>::max()) {
    blob = hb_blob_create_or_fail(reinterpret_cast<const char*>(bytes->data()),
                                  static_cast<unsigned>(bytes->size()), HB_MEMORY_MODE_READONLY,
                                  nullptr, nullptr);
  }
  if (blob) {
    hb_face_t* face = hb_face_create(blob, face_index);
    if (face && face != hb_face_get_empty() && hb_face_get_glyph_count(face) > 0) {
      hb_font_t* font = hb_font_create(face);
      hb_buffer_t* buffer = hb_buffer_create();
      if (font != hb_font_get_empty() && hb_buffer_allocation_successful(buffer)) {
        const int upem = static_cast<int>(parsed->units_per_em());
        hb_font_set_scale(font, upem, upem);
        parsed->hb_font_ = font;
        parsed->hb_buffer_ = buffer;
      } else {
        hb_font_destroy(font);
        hb_buffer_destroy(buffer);
      }
    }
    hb_face_destroy(face);
  }
  hb_blob_destroy(blob);
  return parsed;
}

}  // namespace ossivane::text
