// One line of text centred on the frame's middle: the headings, subtitles and control hints of
// the menu and end screens.
#pragma once

#include <cstdint>
#include <string_view>

#include "pixels/frame_buffer.hpp"
#include "text/text.hpp"

namespace ossivane::ui {

// The line's left edge at (1920 - round(width)) / 2, its top at `top`.
void draw_centred_line(pixels::FrameBuffer& frame, const text::FontFace& face,
                       std::string_view line, std::int64_t top, float size, std::uint32_t colour);

}  // namespace ossivane::ui
