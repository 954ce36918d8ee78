#include "app/app_builder.hpp"

#include <algorithm>
#include <utility>

#include "app/interface_language.hpp"
#include "app/reduced_motion.hpp"
#include "story/save_file.hpp"
#include "ui/style_query.hpp"

namespace ossivane::app {
namespace {

std::optional<text::FontSet> fonts_for(const story::Localizer& localizer) {
  return text::load_font_set(story::language_code(localizer.language));
}

}  // namespace

common::Result<state::App> new_app() {
  state::App app;
  app.localizer = TRY(load_interface_localizer(FallbackNotice::Print));
  app.fonts = fonts_for(app.localizer);
  // The gallery list, the per-language fonts, the pictures and the presenter's tables start
  // empty.
  app.frame = pixels::FrameBuffer(pixels::kFrameWidth, pixels::kFrameHeight, state::kStartFill);
  app.style_sheet = ui::load_menu_style();

  const platform::Instant now = platform::monotonic_now();
  app.title_frame_at = now;
  app.mood_changed_at = now;
  app.idle_since = now;
  app.next_mood_at = now + kFirstMoodDelay;

  app.reduced_motion = read_reduced_motion();

  const platform::Instant later = platform::monotonic_now();
  app.hover_clock = later;
  app.reveal_started_at = later;

  app.save_exists = story::has_valid_continue_save();
  // Everything else keeps the record's start values: title screen, nothing playing, pointer
  // off the canvas, the text shown as revealed, the frame dirty.
  return app;
}

common::Status reset_app(state::App& app) {
  app.screen = state::Screen::Title;
  app.quit_requested = false;
  app.title_selection = 0;
  app.choice_focus = 0;
  app.options_cursor = 0;
  app.gallery_index = 0;

  app.scene_view.reset();
  app.playthrough.reset();

  app.localizer = TRY(load_interface_localizer(FallbackNotice::Silent));
  app.fonts.reset();  // the old faces go before the new ones load
  app.fonts = fonts_for(app.localizer);

  app.gallery_entries.clear();
  app.gallery_total = 0;
  app.return_screen = state::Screen::Options;

  // The picture source stays: it is the embedded table unless a test gave its own.
  pixels::forget(app.backdrop);  // it points at the pictures about to go
  app.images.entries.clear();
  app.style_sheet = ui::load_menu_style();

  const platform::Instant now = platform::monotonic_now();
  app.mouse_x = -1;
  app.mouse_y = -1;
  app.mouse_pressed = false;
  app.overlay_hover.fill(0.0f);
  app.title_frame_at = now;
  app.title_animating = false;
  app.title_mood = 0;
  app.previous_mood = 0;
  app.mood_changed_at = now;
  app.crossfading = false;
  app.idle_since = now;
  app.next_mood_at = app.idle_since + kFirstMoodDelay;
  app.last_title_selection = 0;
  app.choice_hover.fill(0.0f);
  app.hover_clock = now;
  app.lists_animating = false;
  app.show_art = false;
  app.reveal_started_at = now;
  app.text_revealed = true;
  app.wheel_accumulator = 0.0f;

  app.save_exists = story::has_valid_continue_save();
  app.status_message.reset();
  app.restart_requested = false;

  std::fill(app.frame.pixels.begin(), app.frame.pixels.end(), state::kStartFill);
  app.dirty = true;
  return {};
}

}  // namespace ossivane::app
