/*
 * Computes one up or down step of each screen's selection with a shared wrap helper. It skips
 * disabled menu items and choices, and skips the continue row when there is no save. title_overlay
 * reports whether the title's overlay picture loaded, which the header ties to choosing between
 * overlay and menu.
 */
#include "app/selection_steps.hpp"

#include <algorithm>

#include "images/picture_table.hpp"
#include "screens/options_screen.hpp"
#include "screens/resume_screen.hpp"
#include "screens/title_hot_regions.hpp"
#include "screens/title_menu.hpp"

namespace ossivane::app {
namespace {

// (value + step) modulo m, taken non-negative; m > 0.
std::uint64_t wrap(std::uint64_t value, std::uint64_t m, int step) {
  // Reducing first keeps v + m - 1 from overflowing; any non-negative step counts as +1. For
  // example, m 4, value 0 and step -1 give 3.
  const std::uint64_t v = value % m;
  return step < 0 ? (v + m - 1) % m : (v + 1) % m;
}

}  // namespace

const images::DecodedImage* title_overlay(state::App& app) {
  return images::load_image(app.images, images::kTitleOverlay, images::ArtVariant::Original);
}

std::uint64_t step_overlay_selection(std::uint64_t selection, int step) {
  return wrap(selection, screens::kTitleRegionCount, step);
}

std::uint64_t step_menu_selection(std::uint64_t selection, bool save_exists, int step) {
  const auto items = screens::title_menu_items(save_exists);
  std::uint64_t i = selection;
  // At most one full lap: if no item is enabled, the selection comes back unchanged.
  for (std::size_t n = 0; n < items.size(); ++n) {
    i = wrap(i, items.size(), step);
    if (items[i].enabled) return i;
  }
  return selection;
}

std::uint64_t step_resume_row(std::uint64_t focus, bool save_exists, int step) {
  // A focus past the rows is clamped to 2 before stepping.
  const std::uint64_t r = wrap(std::min<std::uint64_t>(focus, 2), screens::kResumeRowCount, step);
  // Without a save the continue row is stepped over, landing on row 2 going up or row 1 going
  // down.
  if (r == screens::kResumeContinueRow && !save_exists) return step < 0 ? 2 : 1;
  return r;
}

std::uint64_t step_options_cursor(std::uint64_t cursor, int step) {
  return wrap(cursor, screens::kOptionsBackButton + 1, step);
}

std::uint64_t step_gallery_index(std::uint64_t index, std::uint64_t count, int step) {
  // Without entries the index is returned as given, which avoids a modulo by zero.
  return count == 0 ? index : wrap(index, count, step);
}

std::uint64_t cycle_choice_focus(std::span<const story::SceneChoice> choices,
                                 std::uint64_t focus, int step) {
  const std::uint64_t n = choices.size();
  if (n == 0) return focus;
  // A focus beyond the list is clamped first: focus 9 with 3 choices starts from 2.
  const std::uint64_t start = std::min(focus, n - 1);
  std::uint64_t i = start;
  for (std::uint64_t k = 0; k < n; ++k) {
    i = wrap(i, n, step);
    if (choices[i].enabled) return i;
  }
  // After a full lap with no enabled choice, the clamped start comes back.
  return start;
}

}  // namespace ossivane::app
