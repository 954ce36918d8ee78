// The first step of the program: declaring itself per-monitor DPI aware.
#pragma once

namespace ossivane::platform {

// On Windows the per-monitor aware (version 2) context; elsewhere nothing, since the window is
// created without high-DPI scaling and sizes are physical pixels. The result is ignored.
void declare_dpi_awareness();

}  // namespace ossivane::platform
