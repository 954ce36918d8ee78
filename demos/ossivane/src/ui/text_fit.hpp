// Texts that must fit a width shrink in 0.5 px steps from a start size towards a least size.
// Start sizes come from the style sheet, so the loop is bounded whatever they hold: a start
// that is not finite takes the caller's default, no start exceeds 512 px, and the number of
// steps is counted as an integer before the loop.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "text/text.hpp"

namespace ossivane::ui {

inline constexpr float kFitStep = 0.5f;
inline constexpr float kLargestFitStart = 512.0f;

// The start of a fit: start, or fallback when start is not finite, capped at 512.
float fit_start(float start, float fallback);

// How many sizes start, start - 0.5, ... lie above least (and above 0): the most steps a fit
// from start can take. Zero when start is at or below least.
std::int32_t fit_steps(float start, float least);

// From fit_start(start, fallback), while the size is above least and fits(size) is false, take
// 0.5 px off. With stop_at_least the last step stops at least; without it the result is the
// last size tried minus 0.5 (a fit that counts lines ends there). A start at or below least is
// returned as it is, without asking fits.
template <class Fits>
float shrink_to_fit(float start, float fallback, float least, Fits&& fits,
                    bool stop_at_least = true) {
  float size = fit_start(start, fallback);
  const std::int32_t steps = fit_steps(size, least);
  for (std::int32_t i = 0; i < steps && size > least; ++i) {
    if (fits(size)) break;
    size = stop_at_least ? std::max(size - kFitStep, least) : size - kFitStep;
  }
  return size;
}

struct FittedText {
  float size = 0;
  std::int32_t width = 0;  // round(text_width) at that size
};

// The common fit of one line: shrink while round(text_width) exceeds limit, stopping at least.
// The width at the final size comes with it (measured once more only when the fit stopped at
// least, where it did not measure).
FittedText fit_text(const text::FontFace& face, std::string_view text, float start,
                    float least, std::int32_t limit, float fallback);

}  // namespace ossivane::ui
