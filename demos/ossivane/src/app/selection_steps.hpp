// One step of a screen's selection, up (-1) or down (+1): shared by the arrow keys and the
// mouse wheel, so both walk the same way and skip the same disabled entries.
#pragma once

#include <cstdint>
#include <span>

#include "images/image_store.hpp"
#include "state/app.hpp"
#include "story/scene_view.hpp"

namespace ossivane::app {

// The title art overlay, when its picture is there; without it the title shows the four-item
// menu instead.
const images::DecodedImage* title_overlay(state::App& app);

// The overlay's three entries, wrapping around.
std::uint64_t step_overlay_selection(std::uint64_t selection, int step);
// The four-item menu: onwards with wrap-around until an enabled item (continue needs a save).
std::uint64_t step_menu_selection(std::uint64_t selection, bool save_exists, int step);
// The resume rows, wrapping around; the continue row only with a save.
std::uint64_t step_resume_row(std::uint64_t focus, bool save_exists, int step);
// The thirteen positions of the options screen, wrapping around.
std::uint64_t step_options_cursor(std::uint64_t cursor, int step);
// The gallery entries, wrapping around; the index as it was without entries.
std::uint64_t step_gallery_index(std::uint64_t index, std::uint64_t count, int step);

// The next enabled choice from `focus` (clamped to the last choice) in the step's direction,
// wrapping around; `focus` clamped when no choice is enabled. `choices` is not empty.
std::uint64_t cycle_choice_focus(std::span<const story::SceneChoice> choices,
                                 std::uint64_t focus, int step);

}  // namespace ossivane::app
