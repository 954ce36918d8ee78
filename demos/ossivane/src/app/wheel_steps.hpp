// What one wheel step does on each screen: it moves the selection like the arrow keys, and on
// the play screens it steps back (up) or on (down).
#pragma once

#include "state/app.hpp"

namespace ossivane::app {

// `step` is -1 (up) or +1 (down).
void take_wheel_step(state::App& app, int step);

}  // namespace ossivane::app
