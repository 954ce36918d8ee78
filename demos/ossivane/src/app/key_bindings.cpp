/*
 * Maps a bound key to what it does on the App's current screen. handle_key takes KeyR as a restart
 * request on every screen and passes every other key to one handler per screen. The handlers move
 * selections through the step helpers, mark the frame dirty, and call the actions for games,
 * saves, options and the gallery.
 */
#include "app/key_bindings.hpp"

#include "app/actions.hpp"
#include "app/open_gallery.hpp"
#include "app/play_starter.hpp"
#include "app/selection_steps.hpp"
#include "common/diagnostic.hpp"
#include "screens/options_screen.hpp"
#include "story/save_file.hpp"

namespace ossivane::app {
namespace {

using platform::KeyCode;
using state::App;
using state::Screen;

bool is_activate(KeyCode k) { return k == KeyCode::Enter || k == KeyCode::Space; }

// -1 for ArrowUp, +1 for ArrowDown, 0 for any other key.
int vertical_step(KeyCode k) {
  if (k == KeyCode::ArrowUp) return -1;
  if (k == KeyCode::ArrowDown) return 1;
  return 0;
}

void title_key(App& app, KeyCode key) {
  const int step = vertical_step(key);
  if (title_overlay(app)) {
    if (step != 0) {
      app.title_selection = step_overlay_selection(app.title_selection, step);
      app.dirty = true;
    } else if (is_activate(key)) {
      // The overlay uses the selection modulo 3, so a selection left at 4 activates the options
      // entry.
      switch (app.title_selection % 3) {
        case 0: open_resume(app); break;
        case 1: open_options(app); break;
        default: app.quit_requested = true; break;
      }
    }
    return;
  }
  if (step != 0) {
    // Menu stepping is given save_exists, so the selection rules can depend on whether a save is
    // present.
    app.title_selection = step_menu_selection(app.title_selection, app.save_exists, step);
    app.dirty = true;
    return;
  }
  if (!is_activate(key)) return;
  // The menu's new-game and continue entries fail silently.
  switch (app.title_selection) {
    case 0: (void)start_new_game(app); break;
    case 1:
      // Continue does nothing unless a save exists.
      if (app.save_exists) (void)load_saved_game(app);
      break;
    case 2: open_options(app); break;
    case 3: app.quit_requested = true; break;
    default: break;
  }
}

void resume_key(App& app, KeyCode key) {
  if (is_activate(key)) {
    activate_resume_choice(app);
  } else if (const int step = vertical_step(key); step != 0) {
    app.choice_focus = step_resume_row(app.choice_focus, app.save_exists, step);
    app.dirty = true;
  }
}

void options_key(App& app, KeyCode key) {
  std::uint64_t& cursor = app.options_cursor;
  switch (key) {
    case KeyCode::Enter:
    case KeyCode::Space:
      // Cursors below the gallery button are language cells; the gallery button opens the gallery;
      // any cursor past it returns to the title.
      if (cursor < screens::kOptionsGalleryButton) {
        set_language(app, cursor);
      } else if (cursor == screens::kOptionsGalleryButton) {
        open_gallery(app, Screen::Options);
      } else {
        app.screen = Screen::Title;
        app.dirty = true;
      }
      return;
    case KeyCode::ArrowDown:
    case KeyCode::ArrowUp:
      cursor = step_options_cursor(cursor, vertical_step(key));
      app.dirty = true;
      return;
    case KeyCode::ArrowLeft:
      // Within the language grid: one column left, or the first cell from the first column.
      if (cursor >= screens::kOptionsGalleryButton) return;
      // For example, cursor 8 becomes 2, while cursors 0 to 5 all become 0.
      cursor = cursor >= 6 ? cursor - 6 : 0;
      app.dirty = true;
      return;
    case KeyCode::ArrowRight:
      // Only the cells with a neighbour in the second column.
      if (cursor > 4) return;
      cursor += 6;
      app.dirty = true;
      return;
    default:
      return;
  }
}

void gallery_key(App& app, KeyCode key) {
  int step = 0;
  // PageDown, ArrowDown and ArrowRight step forward, and their Up/Left counterparts step back.
  if (key == KeyCode::PageDown || key == KeyCode::ArrowDown || key == KeyCode::ArrowRight) step = 1;
  if (key == KeyCode::PageUp || key == KeyCode::ArrowUp || key == KeyCode::ArrowLeft) step = -1;
  // An empty gallery ignores these keys and is not redrawn.
  if (step == 0 || app.gallery_entries.empty()) return;
  app.gallery_index = step_gallery_index(app.gallery_index, app.gallery_entries.size(), step);
  app.dirty = true;
}

void save_key(App& app) {
  // Without a playthrough, the key only marks the frame dirty.
  if (app.playthrough) {
    if (const common::Status saved = story::write_save_file(*app.playthrough); !saved) {
      common::diagnose("no se pudo guardar: {:#}\n", saved.error());
      // A failed save shows its one-line error on screen, and a later successful save clears it.
      app.status_message = saved.error().one_line();
    } else {
      app.status_message.reset();
      // After a successful save, save_exists is read again from disk.
      app.save_exists = story::has_valid_continue_save();
    }
  }
  app.dirty = true;
}

void play_key(App& app, KeyCode key) {
  switch (key) {
    case KeyCode::F5:
      save_key(app);
      return;
    case KeyCode::F9:
      // A failed load is only reported on standard error; the key never changes the status
      // message.
      if (const common::Status loaded = load_saved_game(app); !loaded) {
        common::diagnose("no se pudo cargar: {:#}\n", loaded.error());
      }
      return;
    case KeyCode::PageDown:
      advance_play(app);
      return;
    case KeyCode::PageUp:
      rollback_step(app);
      return;
    default:
      break;
  }
  // Any other key first shows the whole text, and does nothing more.
  if (!app.text_revealed) {
    app.text_revealed = true;
    app.dirty = true;
    return;
  }
  // Without a scene, or on a scene with no choices, a key that reaches this point does nothing.
  if (!app.scene_view || app.scene_view->choices.empty()) return;
  if (is_activate(key)) {
    choose_focused(app);
  } else if (const int step = vertical_step(key); step != 0) {
    app.choice_focus = cycle_choice_focus(app.scene_view->choices, app.choice_focus, step);
    app.dirty = true;
  }
}

}  // namespace

void handle_key(App& app, KeyCode key) {
  // KeyR is handled before any screen, so it means restart everywhere. A second press before the
  // idle point is ignored.
  if (key == KeyCode::KeyR) {
    // The loop relaunches at its next idle point; the quit request ends this run if the new
    // one starts.
    if (!app.restart_requested) {
      app.restart_requested = true;
      app.quit_requested = true;
    }
    return;
  }
  switch (app.screen) {
    case Screen::Title: title_key(app, key); return;
    case Screen::Resume: resume_key(app, key); return;
    case Screen::Options: options_key(app, key); return;
    case Screen::Gallery: gallery_key(app, key); return;
    case Screen::Play: play_key(app, key); return;
    case Screen::PrologueEnd:
      // From the prologue's end, activation opens the gallery and records that screen as the one
      // to return to.
      if (is_activate(key)) open_gallery(app, Screen::PrologueEnd);
      return;
  }
}

}  // namespace ossivane::app
