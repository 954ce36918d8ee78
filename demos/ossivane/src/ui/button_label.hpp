// The label of a fixed menu button (gallery, prologue end): bold, shrunk in 0.5 px steps until
// it fits the box less 34 px or reaches its least size, centred in the box.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/rect.hpp"
#include "pixels/frame_buffer.hpp"
#include "text/text.hpp"

namespace ossivane::ui {

// Drawn at x = box x + (box width - width) / 2, y = box y + (box height - round(size)) / 2 - 1,
// in colour (0x00RRGGBB; the top byte is ignored).
void draw_button_label(pixels::FrameBuffer& frame, const text::FontFace& bold,
                       std::string_view label, const common::Rect& box, float start, float least,
                       std::uint32_t colour);

}  // namespace ossivane::ui
