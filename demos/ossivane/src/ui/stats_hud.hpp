// The play screen's stats panel at the top left: a titled panel with one row each for fear,
// devotion, dignity and hunger, each with its accent, label, a bar from 0 to 100 and the
// number. Decree is never shown here.
#pragma once

#include "state/app.hpp"
#include "story/playthrough.hpp"

namespace ossivane::ui {

// Draws into the App's frame with its sheet, fonts and texts; nothing without fonts. Bars
// are clamped to 0..100, numbers are printed in full.
void draw_stats_hud(state::App& app, const story::StoryStats& stats);

}  // namespace ossivane::ui
