// Opening the gallery from the options or the prologue end screen, which it returns to.
#pragma once

#include "state/app.hpp"
#include "state/screen.hpp"

namespace ossivane::app {

// The unlocked illustrations read again, the selection kept on an entry that still exists,
// the art view off.
void open_gallery(state::App& app, state::Screen back_to);

}  // namespace ossivane::app
