/*
 * Draws one line of text centred across a 1920 px frame, with its top at a given row.
 */
#include "ui/centred_line.hpp"

#include "common/saturate.hpp"

namespace ossivane::ui {

void draw_centred_line(pixels::FrameBuffer& frame, const text::FontFace& face,
                       std::string_view line, std::int64_t top, float size, std::uint32_t colour) {
  const std::int64_t width = common::round_i32(text::text_width(face, line, size));
  // Halving truncates: a 101 px line leaves 909 px to its left and 910 to its right.
  text::draw_text(frame, face, line, common::clamp_i32((1920 - width) / 2), common::clamp_i32(top),
                  size, colour);
}

}  // namespace ossivane::ui
