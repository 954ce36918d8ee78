// The eased highlight of one list of rows (play choices and resume rows, eight values; the
// title overlay's three regions): the row under the pointer rises to full highlight, the
// keyboard-selected row rests at a faint one, every other row fades out, at a fixed rate with
// a cap on the time step.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/monotonic_clock.hpp"
#include "state/app.hpp"

namespace ossivane::ui {

inline constexpr std::size_t kHoverRows = state::kHoverRows;

// A view over the values and the instant they were last advanced. The App holds the list's as
// choice_hover and hover_clock (menu_hover(app)), the title overlay's as overlay_hover and
// title_frame_at (overlay_hover(app)); the views are those very fields, so nothing is copied.
struct MenuHover {
  std::span<float> values;
  platform::Instant& last_update;
};

inline MenuHover menu_hover(state::App& app) { return {app.choice_hover, app.hover_clock}; }
inline MenuHover overlay_hover(state::App& app) { return {app.overlay_hover, app.title_frame_at}; }

// The hover value a row is drawn with: its eased value, or 0 beyond the eighth row.
inline float row_hover(std::span<const float, kHoverRows> values, std::uint64_t row) {
  return row < kHoverRows ? values[row] : 0.0f;
}

// Advances every value toward its target once, stamping the clock with now. hovered is the
// row under the pointer, selected the keyboard-selected row, count the rows in the list;
// instant (reduced motion) jumps to the targets. True while any value still moved this call.
bool ease_menu_hover(MenuHover hover, std::optional<std::uint64_t> hovered,
                     std::uint64_t selected, std::uint64_t count, bool instant);

}  // namespace ossivane::ui
