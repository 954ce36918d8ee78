// Panel chrome: every framed box of the interface (dialogue panel, speaker plate, HUD, footer,
// key caps, option and gallery panels, buttons, the body of every choice row) painted from its
// computed style, and the two ornaments drawn apart from panels.
#pragma once

#include <cstdint>
#include <vector>

#include "pixels/frame_buffer.hpp"
#include "pixels/layers.hpp"
#include "ui/style_query.hpp"

namespace ossivane::ui {

// Paints, in order: drop shadow, glow rings outside the box, the vertical gradient body with
// cut corners, the border, the inner border, then either the plain top highlight or, for
// `chrome: arcane`, rails, corner ornaments and gems. Missing or mistyped properties take their
// defaults; nothing fails.
void draw_styled_panel(pixels::FrameBuffer& frame, std::int32_t x, std::int32_t y, std::int32_t w,
                       std::int32_t h, const ComputedStyle& style);

// The panel's drop shadow and body as layers, appended for a caller that draws them in one
// pass with what lies under the panel; draw_panel_chrome then paints the rest (glow rings,
// borders, highlight or arcane chrome). Together they give exactly draw_styled_panel's pixels.
void append_panel_layers(std::vector<pixels::Layer>& layers, std::int32_t x, std::int32_t y,
                         std::int32_t w, std::int32_t h, const ComputedStyle& style);
void draw_panel_chrome(pixels::FrameBuffer& frame, std::int32_t x, std::int32_t y,
                       std::int32_t w, std::int32_t h, const ComputedStyle& style);

// One gem centred on (cx, cy): halo, outer ring, frame, gem, core and a white sparkle. Colours
// are 0xAARRGGBB; size is at least 3.
void draw_gem_ornament(pixels::FrameBuffer& frame, std::int64_t cx, std::int64_t cy,
                       std::int32_t size, std::uint32_t frame_color, std::uint32_t gem_color,
                       std::uint32_t core_color, std::uint32_t glow_color);

// The crest above the resume and options headings, centred on column 960 at row y.
void draw_center_crest(pixels::FrameBuffer& frame, std::int32_t y, std::uint32_t color);

}  // namespace ossivane::ui
