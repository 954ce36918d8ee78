/*
 * Turns one wheel step into the same change an arrow key would make on the current screen.
 * Menu-like screens move their cursor through the step helpers and set dirty so the screen
 * repaints, while the play screens hand off to rollback_step or advance_play.
 */
#include "app/wheel_steps.hpp"

#include "app/actions.hpp"
#include "app/selection_steps.hpp"

namespace ossivane::app {

void take_wheel_step(state::App& app, int step) {
  using state::Screen;
  switch (app.screen) {
    case Screen::Title:
      app.title_selection = title_overlay(app)
                                ? step_overlay_selection(app.title_selection, step)
                                : step_menu_selection(app.title_selection, app.save_exists, step);
      app.dirty = true;
      return;
    case Screen::Resume:
      app.choice_focus = step_resume_row(app.choice_focus, app.save_exists, step);
      app.dirty = true;
      return;
    case Screen::Options:
      app.options_cursor = step_options_cursor(app.options_cursor, step);
      app.dirty = true;
      return;
    case Screen::Gallery:
      // An empty gallery has no entry to move to, so neither the index nor dirty changes.
      if (app.gallery_entries.empty()) return;
      app.gallery_index = step_gallery_index(app.gallery_index, app.gallery_entries.size(), step);
      app.dirty = true;
      return;
    case Screen::Play:
      if (step < 0) {
        rollback_step(app);
      } else {
        advance_play(app);
      }
      return;
    case Screen::PrologueEnd:
      if (step < 0) rollback_step(app);
      return;
  }
}

}  // namespace ossivane::app
