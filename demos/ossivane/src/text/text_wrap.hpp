// Breaking a text into lines that fit a width: by words, or by grapheme clusters in
// paragraphs that hold kana, CJK ideographs or Hangul.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/font_face.hpp"

namespace ossivane::text {

// Each line feed starts a paragraph (empty ones too); a candidate line fits while its rounded
// width is at most max_width, and the first piece of a line always stays on it.
std::vector<std::string> wrap_text(const FontFace& face, std::string_view text,
                                   std::int32_t max_width, float size);

// Byte ranges [begin, end) of the extended grapheme clusters of a valid UTF-8 text.
std::vector<std::pair<std::size_t, std::size_t>> grapheme_clusters(std::string_view text);

}  // namespace ossivane::text
