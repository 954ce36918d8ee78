// The size of the play screen's node text: from the sheet's start size down in 0.5 px steps
// while the whole text still wraps to four lines or more, never trying 20 px or less. The
// whole text is measured, never the revealed part, so the size holds during the reveal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/text.hpp"

namespace ossivane::screens {

inline constexpr float kBodyDefaultSize = 28.0f;
inline constexpr float kBodyLeastSize = 20.0f;

struct BodyFit {
  float size = 0;
  std::vector<std::string> lines;  // the whole text wrapped at that size and width
};

// When every size above 20 still gives four lines, the result is the last size tried minus
// 0.5. A start that is not finite takes 28; no start exceeds 512.
//
// The fit re-wraps the whole text up to sixteen times, and the reveal repaints back to back,
// so the last result is kept: same face, text, width and start give it again without
// measuring (the answer cannot differ). The reference stays valid until the next call.
const BodyFit& fit_body_text(const text::FontFace& face, std::string_view text,
                             std::int32_t wrap_width, float start);

}  // namespace ossivane::screens
