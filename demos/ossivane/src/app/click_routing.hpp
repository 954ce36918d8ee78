// What a left click does on each screen. Every box is asked from the painters' own geometry,
// so what is hit is what is drawn; a click that hits nothing does nothing.
#pragma once

#include <cstdint>

#include "state/app.hpp"

namespace ossivane::app {

// The button released at canvas position (x, y); -1, -1 (off the canvas) hits nothing, though
// on the play screen it still shows the whole text like any click.
void handle_click(state::App& app, std::int32_t x, std::int32_t y);

}  // namespace ossivane::app
