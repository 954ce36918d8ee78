/*
 * Presents the App's frame in its window. It first checks that there is a window and a usable
 * size. The window then runs present_frame into its surface, and the platform result is mapped to
 * a PresentOutcome.
 */
#include "app/present_window.hpp"

#include <climits>
#include <span>

#include "platform/game_window.hpp"
#include "tamsel/render/present.hpp"

namespace ossivane::app {

PresentOutcome present_to_window(state::App& app) {
  if (!app.window) return PresentOutcome::no_window;
  const platform::PixelSize size = app.window->inner_size();
  // A minimised window with a zero side is refused before the presenter sees it, and so is any
  // side above INT_MAX.
  if (size.width == 0 || size.height == 0 || size.width > INT_MAX || size.height > INT_MAX) {
    return PresentOutcome::unpresentable;
  }
  const platform::PresentResult r = app.window->present(
      [&app](std::span<std::uint32_t> pixels, std::uint32_t width, std::uint32_t height) {
        // present_cache is reused across calls; the callback returns false when present_frame
        // reports a zero valid field.
        return tamsel::render::present_frame(app.present_cache, app.frame.pixels,
                                             static_cast<std::uint32_t>(pixels::kFrameWidth),
                                             static_cast<std::uint32_t>(pixels::kFrameHeight),
                                             pixels, width, height, kLetterboxFill, true)
                   .valid != 0;
      });
  switch (r) {
    case platform::PresentResult::no_surface: return PresentOutcome::unpresentable;
    case platform::PresentResult::rejected: return PresentOutcome::invalid;
    case platform::PresentResult::shown: return PresentOutcome::presented;
  }
  // Reached only for a PresentResult outside the listed cases.
  return PresentOutcome::unpresentable;
}

}  // namespace ossivane::app
