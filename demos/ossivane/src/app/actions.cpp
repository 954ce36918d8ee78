/*
 * Turns the player's actions into changes of the app's screen state: starting or loading a game,
 * taking a choice, stepping back, opening the options and resume screens, and switching language.
 * Each step that moves the playthrough builds a localised scene view, installs it with focus on
 * the first enabled choice, moves any pending autosave error into the status message and checks
 * again whether a valid continue save exists. Landing on an ending after starting or choosing
 * refreshes the gallery and shows PrologueEnd with the text whole; other nodes go to Play with the
 * reveal restarted. Every visible change sets app.dirty so the screen is repainted.
 */
#include "app/actions.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "app/play_starter.hpp"
#include "common/diagnostic.hpp"
#include "state/language_grid.hpp"
#include "story/gallery_file.hpp"
#include "story/gallery_list.hpp"
#include "story/player_paths.hpp"
#include "story/runtime.hpp"
#include "story/save_file.hpp"
#include "story/settings.hpp"
#include "story/story.hpp"
#include "text/font_discovery.hpp"

namespace ossivane::app {
namespace {

using state::App;
using state::Screen;

// The localised view of the playthrough's node.
common::Result<story::SceneView> localized_view(const App& app, const story::Playthrough& p) {
  // TRY returns the error at once when the current node yields no view, so localising runs only on
  // a view that was built.
  story::SceneView view = TRY(story::build_scene_view(p));
  story::localize_scene_view(app.localizer, view);
  return view;
}

void install_view(App& app, story::SceneView view) {
  // The focus is taken from the view before it is moved into the app.
  app.choice_focus = first_enabled_focus(view);
  app.scene_view = std::move(view);
}

common::Result<story::GalleryList> unlocked_gallery(const App& app) {
  // Without a playthrough the story is loaded and only the gallery file counts; with one, the
  // assets the current state has visited are merged into the file's set, so pictures seen in this
  // run are listed too.
  if (!app.playthrough) {
    const story::Story story = TRY(story::load_story());
    const story::GalleryFile file = TRY(story::load_gallery_file(story::gallery_path()));
    return story::build_gallery_entries(story, file.unlocked_assets);
  }
  const story::Playthrough& p = *app.playthrough;
  story::GalleryFile file = TRY(story::load_gallery_file(story::gallery_path()));
  file.unlocked_assets.merge(story::visited_assets(p.story, p.state));
  return story::build_gallery_entries(p.story, file.unlocked_assets);
}

// The catalogue that becomes current, then the settings file. The localizer changes only once
// the catalogue is there; a failed write keeps the switch.
common::Status switch_language(App& app, story::Language language) {
  // Spanish uses the base catalogue with no load; any other language is loaded first, and a failed
  // load returns before the localizer changes.
  story::Catalog current = language == story::Language::Spanish
                               ? app.localizer.base
                               : TRY(story::load_catalog(language));
  app.localizer.language = language;
  app.localizer.current = std::move(current);
  return story::write_settings_language(language);
}

}  // namespace

std::uint64_t first_enabled_focus(const story::SceneView& view) {
  const auto it = std::find_if(view.choices.begin(), view.choices.end(),
                               [](const story::SceneChoice& c) { return c.enabled; });
  // With no enabled choice, or no choices at all, the focus falls back to 0; for disabled,
  // enabled, enabled it is 1.
  return it == view.choices.end() ? 0 : static_cast<std::uint64_t>(it - view.choices.begin());
}

common::Status start_playing(App& app, story::Playthrough playthrough) {
  story::SceneView view = TRY(localized_view(app, playthrough));
  // The save error is taken out of the playthrough so it is reported once here and not carried
  // into app.playthrough.
  std::optional<std::string> pending = std::exchange(playthrough.save_error, std::nullopt);
  install_view(app, std::move(view));
  app.playthrough = std::move(playthrough);
  if (pending) common::diagnose("autosave no disponible: {}\n", *pending);
  app.status_message = std::move(pending);
  app.save_exists = story::has_valid_continue_save();
  app.show_art = false;
  // An ending shows its text whole and refreshes the gallery so its pictures appear at once.
  if (app.scene_view->ending) {
    refresh_gallery(app);
    app.screen = Screen::PrologueEnd;
    app.text_revealed = true;
  } else {
    app.screen = Screen::Play;
    restart_reveal(app);
  }
  app.dirty = true;
  return {};
}

common::Status start_new_game(App& app) {
  story::Playthrough p = TRY(story::new_playthrough());
  TRY(story::restart_playthrough(p));
  return start_playing(app, std::move(p));
}

void advance_play(App& app) {
  if (app.screen != Screen::Play) return;
  // The first press only finishes the typewriter; a later press advances by itself only when the
  // sole choice is an enabled continue, and other nodes wait for an explicit pick.
  if (!app.text_revealed) {
    app.text_revealed = true;
    app.dirty = true;
    return;
  }
  if (!app.scene_view) return;
  const auto& choices = app.scene_view->choices;
  if (choices.size() == 1 && choices[0].id == story::kContinueChoiceId && choices[0].enabled) {
    app.choice_focus = 0;
    choose_focused(app);
  }
}

void choose_focused(App& app) {
  if (!app.scene_view || app.choice_focus >= app.scene_view->choices.size()) return;
  const story::SceneChoice chosen = app.scene_view->choices[app.choice_focus];
  if (!chosen.enabled) {
    common::diagnose("decisión {} deshabilitada: {}\n", chosen.id,
                     chosen.disabled_reason.value_or("condición no cumplida"));
    return;
  }
  if (!app.playthrough) return;
  story::Playthrough& p = *app.playthrough;
  // A choice whose target cannot be entered leaves the playthrough as it was.
  if (auto taken = story::choose(p, app.choice_focus); !taken) {
    common::diagnose("falló la decisión {}: {:#}\n", chosen.id, taken.error());
    return;
  }
  // Taken before the view is built, so a failed view still clears the error from the playthrough.
  std::optional<std::string> pending = std::exchange(p.save_error, std::nullopt);
  auto view = localized_view(app, p);
  if (!view) {
    // Nothing sensible to show: back to the title, repainted at once.
    app.screen = Screen::Title;
    app.dirty = true;
    return;
  }
  install_view(app, std::move(*view));
  if (pending) common::diagnose("autosave no disponible: {}\n", *pending);
  app.status_message = std::move(pending);
  app.save_exists = story::has_valid_continue_save();
  if (app.scene_view->ending) {
    refresh_gallery(app);
    app.text_revealed = true;
    app.dirty = true;
    app.screen = Screen::PrologueEnd;
  } else {
    restart_reveal(app);
  }
}

void rollback_step(App& app) {
  if (app.screen != Screen::Play && app.screen != Screen::PrologueEnd) return;
  // Does nothing without a snapshot; the snapshot is popped before fitting, so one that fails to
  // fit is dropped rather than tried again.
  if (!app.playthrough || app.playthrough->rollback.empty()) return;
  story::Playthrough& p = *app.playthrough;
  story::StoryState snapshot = std::move(p.rollback.back());
  p.rollback.pop_back();
  auto fitted = story::reconcile_saved_state(p.story, std::move(snapshot));
  if (!fitted) {
    common::diagnose("no se pudo retroceder: {:#}\n", fitted.error());
    return;
  }
  p.state = std::move(*fitted);
  // Persisting may set save_error, which the next line takes for the status message.
  story::persist_playthrough(p);
  std::optional<std::string> pending = std::exchange(p.save_error, std::nullopt);
  auto view = localized_view(app, p);
  // The state has already stepped back and been persisted even though no view could be built.
  if (!view) return;  // the state is stepped back; the screen stays as it was
  install_view(app, std::move(*view));
  app.text_revealed = true;  // no typewriter after a step back
  // The reveal clock is reset even though the text shows whole at once.
  app.reveal_started_at = platform::monotonic_now();
  app.screen = app.scene_view->ending ? Screen::PrologueEnd : Screen::Play;
  if (pending) common::diagnose("autosave no disponible tras retroceder: {}\n", *pending);
  app.status_message = std::move(pending);
  app.save_exists = story::has_valid_continue_save();
  app.dirty = true;
}

void refresh_gallery(App& app) {
  auto gallery = unlocked_gallery(app);
  if (!gallery) {
    common::diagnose("no se pudo abrir la galería: {:#}\n", gallery.error());
    // On failure the gallery is emptied rather than left with stale entries.
    app.gallery_entries.clear();
    app.gallery_total = 0;
    app.gallery_index = 0;
    return;
  }
  app.gallery_entries = std::move(gallery->entries);
  app.gallery_total = gallery->total;
  // The index is clamped to the last entry: 3 entries with index 5 give last 2 and index 2; 0
  // entries give last 0.
  const std::uint64_t last = std::max<std::uint64_t>(app.gallery_entries.size(), 1) - 1;
  app.gallery_index = std::min(app.gallery_index, last);
}

void set_language(App& app, std::uint64_t grid_position) {
  const std::optional<story::Language> chosen = state::language_at_grid(grid_position);
  // Picking an empty grid cell or the language already in use changes nothing.
  if (!chosen || *chosen == app.localizer.language) return;
  const std::string_view code = story::language_code(*chosen);
  // A failed settings write is only reported; the switch still happens unless the catalogue failed
  // to load.
  if (auto saved = switch_language(app, *chosen); !saved) {
    common::diagnose("no se pudo guardar el idioma {}: {:#}\n", code, saved.error());
  }
  std::optional<text::FontSet> fonts = text::load_font_set(code);
  // Falls back to the English font set when the language's own set does not load; fonts may still
  // end up empty.
  if (!fonts) fonts = text::load_font_set("en");
  app.fonts = std::move(fonts);
  // The current view is rebuilt with the new catalogue.
  refresh_scene_view(app);
  app.dirty = true;
}

void open_options(App& app) {
  refresh_gallery(app);
  text::load_language_fonts(app.language_fonts);
  app.options_cursor = state::grid_position(app.localizer.language);
  app.show_art = false;
  app.dirty = true;
  app.screen = Screen::Options;
}

void open_resume(App& app) {
  app.save_exists = story::has_valid_continue_save();
  app.screen = Screen::Resume;
  // The focus starts on continue when a save exists, otherwise on new game; positions 0, 1 and 2
  // are continue, new game and back to title.
  app.choice_focus = app.save_exists ? 0 : 1;
  app.choice_hover.fill(0.0f);
  app.hover_clock = platform::monotonic_now();
  app.dirty = true;
}

void activate_resume_choice(App& app) {
  common::Status opened;
  switch (app.choice_focus) {
    case 0:
      if (!app.save_exists) return;
      opened = load_saved_game(app);
      break;
    case 1:
      opened = start_new_game(app);
      break;
    case 2:
      app.screen = Screen::Title;
      app.dirty = true;
      return;
    default:
      return;
  }
  // On failure the error's first line becomes the status message and the save check runs again.
  if (opened) return;
  common::diagnose("no se pudo abrir la partida: {:#}\n", opened.error());
  app.status_message = opened.error().one_line();
  app.save_exists = story::has_valid_continue_save();
  app.dirty = true;
}

void refresh_scene_view(App& app) {
  if (!app.playthrough) return;
  auto view = localized_view(app, *app.playthrough);
  // A view that cannot be built leaves the previous one in place.
  if (view) install_view(app, std::move(*view));
}

void restart_reveal(App& app) {
  // Restarts the typewriter and the hover fades from one shared instant and stops list animation.
  const platform::Instant now = platform::monotonic_now();
  app.reveal_started_at = now;
  app.text_revealed = false;
  app.choice_hover.fill(0.0f);
  app.hover_clock = now;
  app.lists_animating = false;
  app.dirty = true;
}

}  // namespace ossivane::app
