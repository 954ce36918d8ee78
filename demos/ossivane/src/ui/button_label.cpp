/*
 * Fits a bold label to its button box less 34 px, then centres it there.
 */
#include "ui/button_label.hpp"

#include "common/saturate.hpp"
#include "ui/text_fit.hpp"

namespace ossivane::ui {

using common::clamp_i32;

void draw_button_label(pixels::FrameBuffer& frame, const text::FontFace& bold,
                       std::string_view label, const common::Rect& box, float start, float least,
                       std::uint32_t colour) {
  const FittedText fit =
      fit_text(bold, label, start, least, clamp_i32(std::int64_t{box.width} - 34), start);
  // Widened to 64 bits, so a label wider than the box gives a negative offset instead of
  // overflowing; a 300 px box with a 200 px label starts 50 px in.
  const std::int64_t x = std::int64_t{box.x} + (std::int64_t{box.width} - fit.width) / 2;
  const std::int64_t y =
      std::int64_t{box.y} + (std::int64_t{box.height} - common::round_i32(fit.size)) / 2 - 1;
  text::draw_text(frame, bold, label, clamp_i32(x), clamp_i32(y), fit.size, colour);
}

}  // namespace ossivane::ui
