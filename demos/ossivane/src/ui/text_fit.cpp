/*
 * Implements the bounded fit helpers and fit_text, which measures one line through a one-entry
 * width cache so the final size is re-measured only when the loop ended without measuring it.
 */
#include "ui/text_fit.hpp"

#include <cmath>

#include "common/saturate.hpp"

namespace ossivane::ui {

float fit_start(float start, float fallback) {
  return std::min(std::isfinite(start) ? start : fallback, kLargestFitStart);
}

std::int32_t fit_steps(float start, float least) {
  // Sizes below 0 mean nothing, so the count never runs past 0 px whatever least is.
  const float bottom = std::max(least, 0.0f);
  // The negated test also returns 0 for a NaN start.
  if (!(start > bottom)) return 0;
  // Example: start 20, least 12 gives 8 / 0.5 = 16 steps.
  return common::saturate<std::int32_t>(std::ceil((start - bottom) / kFitStep));
}

FittedText fit_text(const text::FontFace& face, std::string_view text, float start,
                    float least, std::int32_t limit, float fallback) {
  float measured_size = 0;
  std::int32_t measured = 0;
  bool have = false;
  // Caches the last size measured; a successful fits call leaves its size cached for the final
  // width_at.
  auto width_at = [&](float size) {
    if (!have || measured_size != size) {
      measured = common::round_i32(text::text_width(face, text, size));
      measured_size = size;
      have = true;
    }
    return measured;
  };
  const float size =
      shrink_to_fit(start, fallback, least, [&](float s) { return width_at(s) <= limit; });
  return {size, width_at(size)};
}

}  // namespace ossivane::ui
