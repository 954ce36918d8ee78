// The player's actions: what keys, clicks and the capture modes do to the App. None stops the
// game: a failure prints one line to standard error, and some become the footer's status
// message.
#pragma once

#include <cstdint>

#include "common/error.hpp"
#include "state/app.hpp"
#include "story/playthrough.hpp"
#include "story/scene_view.hpp"

namespace ossivane::app {

// The position of the view's first enabled choice; 0 when none is enabled.
std::uint64_t first_enabled_focus(const story::SceneView& view);

// Installs a playthrough and shows its node: the play screen with the typewriter running, or
// the prologue end at an ending. A pending autosave error becomes the status message. When the
// node cannot be shown the playthrough is dropped and the App is left as it was.
[[nodiscard]] common::Status start_playing(state::App& app, story::Playthrough playthrough);
// A fresh playthrough at the story's start (autosaved), then start_playing.
[[nodiscard]] common::Status start_new_game(state::App& app);

// On the play screen: shows the whole text while it is being revealed, else takes the node's
// only choice when that is the enabled continue choice.
void advance_play(state::App& app);
// Takes the focused choice and shows the node it leads to.
void choose_focused(state::App& app);
// Goes back to the newest earlier state, shown whole, and saves it.
void rollback_step(state::App& app);

// The unlocked illustrations: the gallery file's, with the playthrough's visited ones.
void refresh_gallery(state::App& app);
// Switches to the language of a grid cell (0..10) and remembers it in the settings file; the
// fonts follow the language even when the file cannot be written.
void set_language(state::App& app, std::uint64_t grid_position);

void open_options(state::App& app);
void open_resume(state::App& app);
// The resume row under choice_focus: 0 continue the saved game, 1 new game, 2 back to title.
void activate_resume_choice(state::App& app);

// The current node's view again, in the current language; silent when it cannot be built.
void refresh_scene_view(state::App& app);
// Starts the typewriter over.
void restart_reveal(state::App& app);

}  // namespace ossivane::app
