// The gallery screen: the selected unlocked illustration fills the frame, a framed sidebar
// lists the unlocked illustrations in pages of eight, a caption panel names the selected
// scene, and the back, previous and next buttons sit at the bottom. Without entries it shows
// an empty state instead. Boxes and paging are in gallery_geometry.hpp.
#pragma once

#include "state/app.hpp"

namespace ossivane::screens {

// Repaints the whole frame; writes only the frame and the picture store.
void draw_gallery_screen(state::App& app);

}  // namespace ossivane::screens
