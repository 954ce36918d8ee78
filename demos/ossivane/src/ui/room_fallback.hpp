// A procedural room for a background key that has no picture, so every scene has a backdrop
// even without its art.
#pragma once

#include <string_view>

#include "pixels/frame_buffer.hpp"

namespace ossivane::ui {

// Repaints the whole frame: "void", "throne_room", "earth_buffet", "castle_balcony" and
// "castle_bedroom" (compared byte for byte) get a vertical gradient with a few flat shapes;
// any other key a flat dark fill.
void draw_room_fallback(pixels::FrameBuffer& frame, std::string_view key);

}  // namespace ossivane::ui
