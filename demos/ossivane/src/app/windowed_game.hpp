// The windowed game: the event loop, the App and the hooks that route events to the screens.
#pragma once

#include "app/event_handler.hpp"
#include "common/error.hpp"

namespace ossivane::app {

// The game's own routing: the six painters, the key bindings, the click router, the wheel
// steps and the reset after a failed relaunch; the new instance is our own executable.
EventHooks game_hooks();

// Starts the event loop (an error without a display), builds the App and runs until the game
// ends; the window and its surface are made at the loop's first resume.
[[nodiscard]] common::Status run_windowed_game();

}  // namespace ossivane::app
