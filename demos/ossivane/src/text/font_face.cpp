/*
 * Loads one face of a font file through the shared byte cache.
 */
#include "text/font_face.hpp"

namespace ossivane::text {

std::optional<FontFace> load_font_face(const std::filesystem::path& path,
                                       std::span<const std::uint32_t> face_indices) {
  SharedFontBytes bytes = FontFileCache::instance().bytes_of(path);
  if (!bytes) return std::nullopt;
  // The first index that parses wins, so an order like 1, 0, 2 prefers face 1.
  for (std::uint32_t index : face_indices) {
    if (std::unique_ptr<ParsedFace> parsed = parse_face(bytes, index)) {
      FontFace face;
      face.bytes = bytes;
      face.face_index = index;
      face.parsed = std::move(parsed);
      return face;
    }
  }
  return std::nullopt;
}

}  // namespace ossivane::text
