// One row of a choice list (play choices, resume rows): a styled panel, the hover feedback
// that grows in with the row's eased hover value, the selection outline, a numbered diamond
// marker, the label with a dark shadow and a trailing mark.
#pragma once

#include <cstdint>
#include <string_view>

#include "pixels/frame_buffer.hpp"
#include "text/text.hpp"
#include "ui/style_query.hpp"

namespace ossivane::ui {

// number is shown in the marker (callers pass the row's position counted from 1); hover is
// the row's value from the MenuHover (clamped to 0..1 here); style comes from
// choice_item_style. A label too long for its room is shrunk once, never below 14.5 px.
void draw_choice_row(pixels::FrameBuffer& frame, const text::FontSet& fonts, std::int32_t x,
                     std::int32_t y, std::int32_t w, std::int32_t h, std::string_view label,
                     std::uint64_t number, bool selected, float hover, bool pressed,
                     const ComputedStyle& style);

}  // namespace ossivane::ui
