// The prologue end screen, shown once the story reaches an ending: a framed panel with a
// title plate, the end texts, the final fear, devotion, dignity and hunger, the gallery count,
// the open-gallery and back-to-title buttons and a hint line. Its panel box and colours come
// from the sheet; the buttons are fixed (prologue_end_geometry.hpp).
#pragma once

#include "state/app.hpp"

namespace ossivane::screens {

// Repaints the whole frame; writes only the frame and the picture store. Without a
// playthrough the stat boxes are left out.
void draw_prologue_end_screen(state::App& app);

}  // namespace ossivane::screens
