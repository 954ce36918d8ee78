/*
 * Switches the App to the gallery after re-reading its entries, remembering the caller's screen
 * and marking the frame dirty for repaint.
 */
#include "app/open_gallery.hpp"

#include <algorithm>

#include "app/actions.hpp"

namespace ossivane::app {

void open_gallery(state::App& app, state::Screen back_to) {
  refresh_gallery(app);
  app.return_screen = back_to;
  // An empty gallery gives last 0 rather than a wrapped maximum, so the index clamps to 0.
  const std::uint64_t last = std::max<std::uint64_t>(app.gallery_entries.size(), 1) - 1;
  app.gallery_index = std::min(app.gallery_index, last);
  app.show_art = false;
  app.screen = state::Screen::Gallery;
  app.dirty = true;
}

}  // namespace ossivane::app
