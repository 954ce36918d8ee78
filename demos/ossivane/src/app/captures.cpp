/*
 * Each painter builds its own App with new_app. Some first switch to the capture language; some
 * start a new game and walk it forward with take_step. A painter then calls one screen painter,
 * leaving that screen in the App's frame. paint_capture picks the painter from the command's mode
 * and pairs the App with its label. run_capture, capture_play_scene and capture_play_hover hand
 * the frame to write_capture. Every step goes through choose_focused, so the walk follows the
 * first enabled choice of each node. A walk stops early once a step leaves node, history length
 * and screen unchanged.
 */
#include "app/captures.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "app/actions.hpp"
#include "app/app_builder.hpp"
#include "app/capture_file.hpp"
#include "common/saturate.hpp"
#include "common/text.hpp"
#include "images/image_store.hpp"
#include "images/picture_table.hpp"
#include "screens/gallery_screen.hpp"
#include "screens/options_screen.hpp"
#include "screens/play_geometry.hpp"
#include "screens/play_screen.hpp"
#include "screens/prologue_end_screen.hpp"
#include "screens/resume_screen.hpp"
#include "screens/title_hot_regions.hpp"
#include "screens/title_screen.hpp"
#include "story/language.hpp"
#include "story/localizer.hpp"
#include "text/font_discovery.hpp"

namespace ossivane::app {
namespace {

using common::clamp_i32;
using state::App;
using state::Screen;

// Steps --capture-end may take before it gives up on reaching the ending.
constexpr std::uint64_t kEndStepLimit = 256;

// What a step can change: the node, the history (every choice taken adds to it) and the screen.
struct Progress {
  std::string node;
  // The history's length, so a choice that returns to the same node still counts as a change.
  std::size_t history = 0;
  Screen screen = Screen::Title;
  friend bool operator==(const Progress&, const Progress&) = default;
};

Progress progress_of(const App& app) {
  // Without a playthrough only the screen can differ: the node is empty and the history length 0.
  if (!app.playthrough) return {{}, 0, app.screen};
  return {app.playthrough->state.node, app.playthrough->state.history.size(), app.screen};
}

// The text shown whole, then the focused choice, which is the first enabled one after every
// start_playing and choose_focused. False when the step changed nothing: from the same state
// the next step would change nothing either (and only print its line again).
bool take_step(App& app) {
  const Progress before = progress_of(app);
  app.text_revealed = true;
  choose_focused(app);
  return progress_of(app) != before;
}

// Up to `steps` steps while `more` holds; a steps value may be huge, so the loop ends as soon
// as a step changes nothing.
template <class More>
void take_steps(App& app, std::uint64_t steps, More more) {
  // `more` is checked before each step, so a walk that starts at the prologue end takes none, and
  // steps = 0 takes none either.
  for (std::uint64_t taken = 0; taken < steps && more(app); ++taken) {
    if (!take_step(app)) return;
  }
}

bool always(const App&) { return true; }

common::Result<App> paint_resume() {
  App app = TRY(new_app());
  app.screen = Screen::Resume;
  screens::draw_resume_screen(app);
  return app;
}

common::Result<App> paint_options(std::string_view code) {
  App app = TRY(new_app());
  TRY(set_capture_language(app, code));
  open_options(app);
  screens::draw_options_screen(app);
  return app;
}

common::Result<App> paint_gallery(std::uint64_t steps, std::string_view code) {
  App app = TRY(new_app());
  TRY(set_capture_language(app, code));
  TRY(start_new_game(app));
  take_steps(app, steps, [](const App& a) { return a.screen != Screen::PrologueEnd; });
  refresh_gallery(app);
  app.return_screen = Screen::Options;
  // The newest unlocked entry is selected: with 5 entries the index is 4, and with none max(0, 1)
  // - 1 gives 0.
  app.gallery_index = std::max<std::uint64_t>(app.gallery_entries.size(), 1) - 1;
  app.show_art = false;
  app.dirty = true;
  app.screen = Screen::Gallery;
  screens::draw_gallery_screen(app);
  return app;
}

common::Result<App> paint_end(std::string_view code) {
  App app = TRY(new_app());
  TRY(set_capture_language(app, code));
  TRY(start_new_game(app));
  // The limit is tested before the screen: an end only the last allowed step reaches fails.
  // A step that changes nothing leaves the end out of reach for every later step too.
  for (std::uint64_t taken = 0;; ++taken) {
    if (taken == kEndStepLimit) break;
    if (app.screen == Screen::PrologueEnd) {
      screens::draw_prologue_end_screen(app);
      return app;
    }
    if (!take_step(app)) break;
  }
  // Reached after 256 steps without the ending, or as soon as a step changes nothing.
  return common::fail("la ruta de captura no alcanzó el cierre del prólogo");
}

common::Result<App> paint_title_hover(std::uint64_t item) {
  App app = TRY(new_app());
  const images::DecodedImage* overlay =
      images::load_image(app.images, images::kTitleOverlay, images::ArtVariant::Original);
  if (!overlay) return common::fail("missing native menu overlay");
  // An item past the last hot region selects the last one.
  const std::size_t i = std::min<std::uint64_t>(item, screens::kTitleRegionCount - 1);
  const common::Rect r = screens::title_hot_regions(overlay->width, overlay->height)[i];
  // The centre is computed in 64 bits and then clamped to the int32 range: a region at x = 100
  // with width 50 puts the pointer at 125.
  app.mouse_x = clamp_i32(std::int64_t{r.x} + r.width / 2);
  app.mouse_y = clamp_i32(std::int64_t{r.y} + r.height / 2);
  app.overlay_hover[i] = 1.0f;
  // Current and previous mood both set to the hovered item, with no crossfade, so the title shows
  // that item's mood fully at once.
  app.title_mood = i;
  app.previous_mood = i;
  app.mood_changed_at = platform::monotonic_now();
  app.crossfading = false;
  screens::draw_title_screen(app);
  return app;
}

common::Result<App> paint_title() {
  App app = TRY(new_app());
  screens::draw_title_screen(app);
  return app;
}

common::Result<App> paint_play_hover(std::uint64_t steps, std::uint64_t choice) {
  App app = TRY(new_app());
  TRY(start_new_game(app));
  take_steps(app, steps, always);
  app.text_revealed = true;
  // Also fails at a node without choices, so no capture is written.
  if (!app.scene_view || app.scene_view->choices.empty()) {
    return common::fail("scene has no choices to capture");
  }
  const PlayHoverPointer p =
      play_hover_pointer(app.style_sheet, app.scene_view->choices.size(), choice);
  app.mouse_x = p.x;
  app.mouse_y = p.y;
  // Shown fully hovered at once; rows past the eased ones have no hover value.
  if (p.row < state::kHoverRows) app.choice_hover[p.row] = 1.0f;
  screens::draw_play_screen(app);
  return app;
}

common::Result<App> paint_play_scene(std::uint64_t steps, std::string_view code) {
  App app = TRY(new_app());
  TRY(set_capture_language(app, code));
  TRY(start_new_game(app));
  take_steps(app, steps, always);
  app.text_revealed = true;
  // Also at the prologue end: the play painter then shows the final scene.
  screens::draw_play_screen(app);
  return app;
}

// Shared by paint_capture and the capture_* functions, so both paths print the same confirmation
// line.
constexpr std::string_view kPlaySceneLabel = "de escena";
constexpr std::string_view kPlayHoverLabel = "del hover de una decisión";

common::Status write_painted(std::string_view path, common::Result<App> painted,
                             std::string_view label, std::FILE* out) {
  // A painting failure is passed on unchanged; only failures while saving get the "no se pudo
  // guardar la captura" context from write_capture.
  if (!painted) return std::unexpected(std::move(painted).error());
  return write_capture(path, painted->frame, label, out);
}

}  // namespace

common::Status set_capture_language(App& app, std::string_view code) {
  const std::optional<story::Language> language = story::parse_language_code(code);
  if (!language) return common::failf("idioma de captura desconocido: {}", common::lossy_utf8(code));
  app.localizer = TRY(story::load_localizer(*language));
  std::optional<text::FontSet> fonts = text::load_font_set(story::language_code(*language));
  // A language without its own fonts uses the English set; if that cannot load either, the App is
  // left with no fonts.
  if (!fonts) fonts = text::load_font_set("en");
  app.fonts = std::move(fonts);
  // Rebuilds any current scene view in the new language; new_app starts without one, so until a
  // game starts this changes nothing.
  refresh_scene_view(app);
  return {};
}

PlayHoverPointer play_hover_pointer(const ui::StyleSheet& sheet, std::size_t count,
                                    std::uint64_t choice) {
  // A count of 0 still lays out one row. With 3 rows and choice 7 the pointer goes to row 2.
  const std::size_t rows_shown = std::max<std::size_t>(count, 1);
  const std::size_t row = std::min<std::uint64_t>(choice, rows_shown - 1);
  const ui::LayoutBox list = ui::layout_box(sheet, "story-choices", screens::kStoryChoicesDefaults);
  const std::vector<common::Rect> rows = screens::story_choice_rows(sheet, rows_shown);
  // x is the horizontal centre of the list box. Both coordinates are summed in 64 bits before
  // clamping.
  return {row, clamp_i32(std::int64_t{list.x} + list.width / 2),
          clamp_i32(std::int64_t{rows[row].y} + list.height / 2)};
}

common::Result<PaintedCapture> paint_capture(const Command& cmd) {
  switch (cmd.mode) {
    case Mode::CaptureResume:
      return PaintedCapture{TRY(paint_resume()), "de continuar partida"};
    case Mode::CaptureOptions:
      return PaintedCapture{TRY(paint_options(cmd.language)), "de opciones"};
    case Mode::CaptureGallery:
      return PaintedCapture{TRY(paint_gallery(cmd.steps, cmd.language)), "de la galería"};
    case Mode::CaptureEnd:
      return PaintedCapture{TRY(paint_end(cmd.language)), "del cierre del prólogo"};
    case Mode::CaptureTitleHover:
      return PaintedCapture{TRY(paint_title_hover(cmd.item)), "del hover del menú"};
    case Mode::CaptureTitle:
      return PaintedCapture{TRY(paint_title()), "del menú"};
    case Mode::CapturePlayHover:
      return PaintedCapture{TRY(paint_play_hover(cmd.steps, cmd.choice)), kPlayHoverLabel};
    case Mode::CapturePlay:
      return PaintedCapture{TRY(paint_play_scene(cmd.steps, cmd.language)), kPlaySceneLabel};
    // Modes that are not captures fail with the option's text.
    default:
      return common::failf("{} no es una captura", cmd.option);
  }
}

common::Status capture_play_scene(std::string_view path, std::uint64_t steps,
                                  std::string_view code, std::FILE* out) {
  return write_painted(path, paint_play_scene(steps, code), kPlaySceneLabel, out);
}

common::Status capture_play_hover(std::string_view path, std::uint64_t steps,
                                  std::uint64_t choice, std::FILE* out) {
  return write_painted(path, paint_play_hover(steps, choice), kPlayHoverLabel, out);
}

common::Status run_capture(const Command& cmd, std::FILE* out) {
  const PaintedCapture painted = TRY(paint_capture(cmd));
  // A command without a path gives "", which has no extension and so fails as an unsupported name
  // without creating anything.
  return write_capture(cmd.path.value_or(""), painted.app.frame, painted.label, out);
}

}  // namespace ossivane::app
