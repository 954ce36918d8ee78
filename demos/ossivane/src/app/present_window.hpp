// Showing the App's frame in its window, letterboxed to the window's size.
#pragma once

#include <cstdint>

#include "state/app.hpp"

namespace ossivane::app {

// The colour around the scaled frame.
inline constexpr std::uint32_t kLetterboxFill = 0xFF050209;

enum class PresentOutcome : std::uint8_t {
  no_window,      // nothing to present into
  unpresentable,  // a zero-sized (minimised) window, or no surface to be had
  invalid,        // the presenter refused the sizes or buffers
  presented,
};

// Scales the frame (bilinear) into the window's surface with present_frame and shows it.
PresentOutcome present_to_window(state::App& app);

}  // namespace ossivane::app
