// A face of a font file: the file's shared bytes, the face index and the face's own glyph
// cache. The parsed face and its shaper are built once when the face loads and reused by
// every text operation (they are read-only views of the same bytes).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>

#include "text/font_file_cache.hpp"
#include "text/glyph_cache.hpp"
#include "text/parsed_face.hpp"

namespace ossivane::text {

struct FontFace {
  SharedFontBytes bytes;
  std::uint32_t face_index = 0;
  // Filled while drawing; drawing otherwise only reads the face.
  mutable GlyphCache glyph_cache;
  // Null only for a face that was never loaded; then it measures 0 and draws nothing.
  std::shared_ptr<const ParsedFace> parsed;
};

// The first of the face indices at which the file's face parses; nothing when the file cannot
// be read or parses at none of them. Bytes are shared through the FontFileCache.
std::optional<FontFace> load_font_face(const std::filesystem::path& path,
                                       std::span<const std::uint32_t> face_indices);

}  // namespace ossivane::text
