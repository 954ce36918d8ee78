/*
 * Routes a click, given in frame coordinates, to the handler of the current screen. Each handler
 * hit-tests that screen's geometry and then runs the same actions the keys use. Before calling an
 * action that reads a focus or cursor field (choice_focus, options_cursor, title_selection), the
 * handler sets that field to the hit row. A click that hits nothing leaves the App as it was.
 */
#include "app/click_routing.hpp"

#include <optional>
#include <vector>

#include "app/actions.hpp"
#include "app/open_gallery.hpp"
#include "app/play_starter.hpp"
#include "app/selection_steps.hpp"
#include "screens/gallery_geometry.hpp"
#include "screens/options_screen.hpp"
#include "screens/play_geometry.hpp"
#include "screens/pointer.hpp"
#include "screens/prologue_end_geometry.hpp"
#include "screens/resume_screen.hpp"
#include "screens/title_hot_regions.hpp"
#include "screens/title_menu.hpp"

namespace ossivane::app {
namespace {

using screens::pointer_in;
using state::App;
using state::Screen;

void title_click(App& app, std::int32_t x, std::int32_t y) {
  // With the menu overlay picture loaded, its hot regions decide: 0 opens resume, 1 options, any
  // other quits. Without it the style sheet's menu rows are used instead.
  if (const images::DecodedImage* overlay = title_overlay(app)) {
    const auto region =
        screens::title_region_at(screens::title_hot_regions(overlay->width, overlay->height), x, y);
    if (!region) return;
    app.title_selection = *region;
    switch (*region) {
      case 0: open_resume(app); break;
      case 1: open_options(app); break;
      default: app.quit_requested = true; break;
    }
    return;
  }
  const auto row = screens::title_menu_row_at(
      screens::title_menu_rows(screens::title_menu_box(app.style_sheet)), x, y);
  // Rows whose item is disabled for the current save_exists value ignore clicks.
  if (!row || !screens::title_menu_items(app.save_exists)[*row].enabled) return;
  app.title_selection = *row;
  // The menu's new-game and continue entries fail silently.
  switch (*row) {
    case 0: (void)start_new_game(app); break;
    case 1: (void)load_saved_game(app); break;
    case 2: open_options(app); break;
    default: app.quit_requested = true; break;
  }
}

void resume_click(App& app, std::int32_t x, std::int32_t y) {
  const auto row = screens::resume_hovered_row(
      screens::resume_rows(screens::resume_rows_box(app.style_sheet)), app.save_exists, x, y);
  if (!row) return;
  // activate_resume_choice acts on choice_focus, so the hit row must be stored first.
  app.choice_focus = *row;
  activate_resume_choice(app);
}

void options_click(App& app, std::int32_t x, std::int32_t y) {
  const std::optional<std::uint64_t> p = screens::options_hovered(x, y);
  if (!p) return;
  app.options_cursor = *p;
  app.dirty = true;
  // Positions below the gallery button are the language grid cells; the one past it returns to the
  // title.
  if (*p < screens::kOptionsGalleryButton) {
    set_language(app, *p);
  } else if (*p == screens::kOptionsGalleryButton) {
    open_gallery(app, Screen::Options);
  } else {
    app.screen = Screen::Title;
  }
}

void gallery_click(App& app, std::int32_t x, std::int32_t y) {
  // Back works with an empty gallery too.
  if (pointer_in(screens::kGalleryBack, x, y)) {
    app.screen = app.return_screen;
    app.show_art = false;
    app.dirty = true;
    return;
  }
  const std::uint64_t n = app.gallery_entries.size();
  if (n == 0) return;
  // List rows are hit-tested only left of the previous button. Row boxes are numbered from the top
  // of the visible page, hence i - page.begin.
  if (x < screens::kGalleryPrevious.x) {
    const screens::GalleryPage page = screens::gallery_page(app.gallery_index, n);
    for (std::uint64_t i = page.begin; i < page.end; ++i) {
      if (pointer_in(screens::gallery_row_box(i - page.begin), x, y)) {
        app.gallery_index = i;
        app.dirty = true;
        return;
      }
    }
  }
  int step = 0;
  if (pointer_in(screens::kGalleryPrevious, x, y)) step = -1;
  if (pointer_in(screens::kGalleryNext, x, y)) step = 1;
  // A click on neither arrow does nothing. If both boxes held the point, the next arrow would win,
  // since it is tested last.
  if (step == 0) return;
  app.gallery_index = step_gallery_index(app.gallery_index, n, step);
  app.dirty = true;
}

void play_click(App& app, std::int32_t x, std::int32_t y) {
  // While the text is being revealed, a click anywhere only shows it whole.
  if (!app.text_revealed) {
    app.text_revealed = true;
    app.dirty = true;
    return;
  }
  if (!app.scene_view || app.scene_view->choices.empty()) return;
  const story::SceneView& view = *app.scene_view;
  // With only the continue choice, the whole continue zone takes it, and that choice is at
  // position 0.
  if (screens::offers_only_continue(view)) {
    if (!screens::in_continue_zone(app.style_sheet, x, y)) return;
    app.choice_focus = 0;
    choose_focused(app);
    return;
  }
  const std::vector<common::Rect> rows =
      screens::story_choice_rows(app.style_sheet, view.choices.size());
  const std::optional<std::size_t> hit = screens::choice_row_at(rows, view.choices, x, y);
  if (!hit) return;
  app.choice_focus = *hit;
  choose_focused(app);
}

// Clicks outside both buttons are ignored, and the gallery is opened with the prologue end as its
// return screen.
void prologue_end_click(App& app, std::int32_t x, std::int32_t y) {
  if (pointer_in(screens::kEndGalleryButton, x, y)) {
    open_gallery(app, Screen::PrologueEnd);
  } else if (pointer_in(screens::kEndTitleButton, x, y)) {
    app.screen = Screen::Title;
    app.dirty = true;
  }
}

}  // namespace

void handle_click(App& app, std::int32_t x, std::int32_t y) {
  switch (app.screen) {
    case Screen::Title: title_click(app, x, y); return;
    case Screen::Resume: resume_click(app, x, y); return;
    case Screen::Options: options_click(app, x, y); return;
    case Screen::Gallery: gallery_click(app, x, y); return;
    case Screen::Play: play_click(app, x, y); return;
    case Screen::PrologueEnd: prologue_end_click(app, x, y); return;
  }
}

}  // namespace ossivane::app
