// Drawing texts into the frame: one line, or a text wrapped into lines.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/font_face.hpp"
#include "pixels/frame_buffer.hpp"

namespace ossivane::text {

// One line: the pen starts at x, y is the top of the line and the baseline lies at y plus the
// face's scaled ascender. Colour 0x00RRGGBB (the top byte is ignored). Clipped to the frame.
void draw_text(pixels::FrameBuffer& frame, const FontFace& face, std::string_view text, std::int32_t x,
               std::int32_t y, float size, std::uint32_t colour);

// wrap_text's lines, line k drawn at y + k * line_height.
void draw_text_block(pixels::FrameBuffer& frame, const FontFace& face, std::string_view text,
                     std::int32_t x, std::int32_t y, std::int32_t max_width,
                     std::int32_t line_height, float size, std::uint32_t colour);

}  // namespace ossivane::text
