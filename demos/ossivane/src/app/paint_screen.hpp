// The redraw: the painter of the screen the App is on repaints the whole frame.
#pragma once

#include "state/app.hpp"

namespace ossivane::app {

void paint_screen(state::App& app);

}  // namespace ossivane::app
