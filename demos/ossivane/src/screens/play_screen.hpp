// The play screen, where the player reads the story one node at a time: room, illustration,
// dialogue panel and speaker plate, the node text revealed like a typewriter, the footer's
// save status, then the show-text hint, the continue prompt or the choice rows, and the stats
// panel last. The geometry it shares with the click router is in play_geometry.hpp.
#pragma once

#include "state/app.hpp"

namespace ossivane::screens {

// Repaints the whole frame from the App; nothing without a scene view. Of the App it writes
// only text_revealed and, while the choice rows are shown, lists_animating with the eased
// hover (choice_hover, hover_clock); the picture store and the glyph caches fill as they go.
void draw_play_screen(state::App& app);

}  // namespace ossivane::screens
