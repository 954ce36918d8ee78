// The title screen: a mood background that cycles while the first entry stays selected and
// crossfades on every change, then either the title art overlay with its three eased hot
// regions and the subtitle, or (without the overlay picture) the text title and the four-item
// menu; the title footer below both.
#pragma once

#include "state/app.hpp"

namespace ossivane::screens {

// Paints every pixel of the frame and advances the title's clocks, moods and hover easing.
void draw_title_screen(state::App& app);

}  // namespace ossivane::screens
