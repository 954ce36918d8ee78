/*
 * Checks how the app state is built and reset: what a freshly made app holds, how its interface
 * language, fonts and save flag follow the player's files, how reduced motion is decided, how the
 * interface localizer falls back, and which fields reset_app keeps or rebuilds. Each test creates
 * a GameFolder before calling make_app, so the settings, story and save the app sees are the ones
 * the test writes. stderr_of captures what a call prints, so tests can require silence or an exact
 * notice.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/actions.hpp"
#include "app/app_builder.hpp"
#include "app/interface_language.hpp"
#include "app/reduced_motion.hpp"
#include "game_fixture.hpp"
#include "story/catalog.hpp"
#include "story/settings.hpp"
#include "text/font_discovery.hpp"

namespace ossivane::app {
namespace {

namespace fs = std::filesystem;
using game_fixture::GameFolder;
using game_fixture::make_app;
using game_fixture::spit;
using game_fixture::stderr_of;
using platform::FakeMonotonicClock;
using state::Screen;
using story::Language;
using namespace std::chrono_literals;

// True only when the frame is 1920 by 1080, holds exactly that many pixels, and every pixel is
// kStartFill; an empty or resized frame fails.
bool frame_is_start_fill(const pixels::FrameBuffer& frame) {
  return frame.width == 1920 && frame.height == 1080 && frame.pixels.size() == 1920u * 1080u &&
         std::all_of(frame.pixels.begin(), frame.pixels.end(),
                     [](std::uint32_t p) { return p == state::kStartFill; });
}

// The same font file behind both sets (the file cache shares the bytes), or both absent.
bool same_fonts(const std::optional<text::FontSet>& a, const std::optional<text::FontSet>& b) {
  // One set present and the other absent compares unequal.
  if (!a || !b) return a.has_value() == b.has_value();
  const auto same = [](const text::FontFace& x, const text::FontFace& y) {
    return x.bytes == y.bytes && x.face_index == y.face_index;
  };
  return same(a->regular, b->regular) && same(a->bold, b->bold) && same(a->display, b->display);
}

// The parent directories are made first so the settings file's folder exists before writing.
void write_settings(const GameFolder& folder, std::string_view language_code) {
  fs::create_directories(folder.settings_file().parent_path());
  // The doubled braces are fmt escapes for literal braces, so "ja" gives
  // {"format":"ossivane-settings","schema":1,"language":"ja"}.
  spit(folder.settings_file(),
       fmt::format(R"({{"format":"ossivane-settings","schema":1,"language":"{}"}})", language_code));
}

TEST(NewApp, StartsOnTheTitleWithEverythingAtRest) {
  GameFolder folder;
  FakeMonotonicClock clock;
  // The fake clock is read before make_app and is never advanced here, so every start timestamp
  // must equal this instant exactly.
  const platform::Instant now = clock.now();
  std::string err;
  state::App app;
  // A fresh app with no settings file must print nothing while it is built.
  err = stderr_of([&] { app = make_app(); });
  EXPECT_EQ(err, "");
  EXPECT_TRUE(app.dirty);
  EXPECT_EQ(app.screen, Screen::Title);
  EXPECT_EQ(app.return_screen, Screen::Options);
  EXPECT_TRUE(app.text_revealed);
  // Both mouse coordinates start at -1, outside any frame position.
  EXPECT_EQ(app.mouse_x, -1);
  EXPECT_EQ(app.mouse_y, -1);
  EXPECT_EQ(app.next_mood_at, now + 3500ms);
  for (platform::Instant t : {app.title_frame_at, app.mood_changed_at, app.idle_since,
                              app.hover_clock, app.reveal_started_at}) {
    EXPECT_EQ(t, now);
  }
  EXPECT_TRUE(frame_is_start_fill(app.frame));
  EXPECT_EQ(app.localizer.language, Language::English);  // no settings file
  EXPECT_EQ(app.localizer.current.code, "en");
  // The base catalogue is Spanish even while the current one is English.
  EXPECT_EQ(app.localizer.base.code, "es");
  EXPECT_TRUE(same_fonts(app.fonts, text::load_font_set("en")));
  EXPECT_FALSE(app.playthrough);
  EXPECT_FALSE(app.scene_view);
  EXPECT_FALSE(app.status_message);
  EXPECT_FALSE(app.window);
  EXPECT_FALSE(app.save_exists);
  EXPECT_FALSE(app.reduced_motion);
  EXPECT_TRUE(app.gallery_entries.empty());
  EXPECT_TRUE(app.language_fonts.empty());
  EXPECT_TRUE(app.images.entries.empty());
  EXPECT_EQ(app.present_cache.builds, 0u);
  EXPECT_FALSE(app.style_sheet.rules.empty());  // the embedded menu sheet
}

TEST(NewApp, LanguageFontsAndSaveFromThePlayersFiles) {
  struct Case {
    const char* settings;  // language code written to the settings file; null: no file
    Language language;
    const char* fonts;
  };
  // The unknown code "fr" and the uppercase "EN" both end in English with English fonts.
  const Case cases[] = {
      {nullptr, Language::English, "en"},
      {"ja", Language::Japanese, "ja"},
      {"de", Language::German, "de"},
      {"es", Language::Spanish, "es"},
      {"fr", Language::English, "en"},  // not one of the eleven
      {"EN", Language::English, "en"},
  };
  for (const Case& c : cases) {
    GameFolder folder;
    if (c.settings) write_settings(folder, c.settings);
    const state::App app = make_app();
    EXPECT_EQ(app.localizer.language, c.language) << (c.settings ? c.settings : "none");
    // The current catalogue's code must match language_code of the expected language, not just the
    // enum.
    EXPECT_EQ(app.localizer.current.code, story::language_code(c.language));
    EXPECT_TRUE(same_fonts(app.fonts, text::load_font_set(c.fonts))) << c.fonts;
  }

  // A continue save that fits the story shows as a save to continue; one of another story not.
  GameFolder folder;
  // Starting a new game writes a continue save, which the next app, built from the same folder,
  // reports.
  state::App first = make_app();
  ASSERT_TRUE(start_new_game(first));
  EXPECT_TRUE(make_app().save_exists);
  // A story with another id makes the same save no longer fit, and save_exists is only decided
  // when the app is built.
  story::StoryDocument other = story::fixture::document();
  other.id = "otra";
  folder.write_story(other);
  EXPECT_FALSE(make_app().save_exists);
}

TEST(NewApp, ReducedMotionFromTheEnvironment) {
  GameFolder folder;
  EXPECT_FALSE(make_app().reduced_motion);
  // The variable is read again by each make_app, so changing it between calls changes the result.
  folder.process().set("OSSIVANE_REDUCED_MOTION", "Yes");
  EXPECT_TRUE(make_app().reduced_motion);
  folder.process().set("OSSIVANE_REDUCED_MOTION", "off");
  EXPECT_FALSE(make_app().reduced_motion);
}

TEST(ReducedMotion, VariableThenSystem) {
  struct Case {
    std::optional<std::string> value;
    std::optional<bool> system;  // client-area animations; none: no answer
    bool reduced;
  };
  // Only exact spellings count, in any letter case: "true", "yes", "1" and "on". Surrounding
  // whitespace, invalid UTF-8, accented letters or any other value do not request reduced motion,
  // and then the system answer decides; no answer means full motion.
  const Case cases[] = {
      {"TRUE", std::nullopt, true},
      {"Yes", std::nullopt, true},
      {"yEs", true, true},  // the variable wins over animations that are on
      {"1", std::nullopt, true},
      {"On", std::nullopt, true},
      {"true", std::nullopt, true},
      {" true", std::nullopt, false},  // no trimming
      {"true\n", std::nullopt, false},
      {"0", std::nullopt, false},
      {"off", std::nullopt, false},
      {"", std::nullopt, false},
      {"tru\xff", std::nullopt, false},
      {"\xc3\x28", std::nullopt, false},
      {"TRUÉ", std::nullopt, false},
      {"2", std::nullopt, false},
      {std::nullopt, std::nullopt, false},
      {std::nullopt, false, true},  // the system has animations off
      {std::nullopt, true, false},
      {"0", false, true},
      {"off", true, false},
  };
  for (const Case& c : cases) {
    int asked = 0;
    // The callback counts how often the system is asked.
    const bool reduced = decide_reduced_motion(c.value, [&] {
      ++asked;
      return c.system;
    });
    const std::string label = c.value ? "'" + *c.value + "'" : "unset";
    EXPECT_EQ(reduced, c.reduced) << label;
    // The system is asked exactly once when the variable does not request reduced motion and never
    // when it does.
    EXPECT_EQ(asked, reduced_motion_requested(c.value) ? 0 : 1) << label;
  }
}

TEST(InterfaceLanguage, FallsBackToSpanishAndEnglishOrFails) {
  // A settings source that always fails with "sin ajustes", forcing the fallback path.
  const auto failing_settings = [] { return common::Result<story::Localizer>(common::fail("sin ajustes")); };
  // Builds a catalogue loader that fails only for the given language and loads every other one
  // normally.
  const auto catalogs_without = [](std::optional<Language> missing) {
    return [missing](Language l) -> common::Result<story::Catalog> {
      if (missing && l == *missing) return common::fail("no incluido");
      return story::load_catalog(l);
    };
  };

  // The settings' localizer as it comes.
  LocalizerSources ok;
  // Only the settings source is set; when it succeeds its localizer is returned unchanged and
  // nothing is printed.
  ok.settings = [] { return story::load_localizer(Language::German); };
  std::string err = stderr_of([&] {
    auto l = load_interface_localizer(FallbackNotice::Print, ok);
    // ASSERT_TRUE inside the lambda leaves only the lambda, so stderr_of still returns and err is
    // still checked.
    ASSERT_TRUE(l);
    EXPECT_EQ(l->language, Language::German);
  });
  EXPECT_EQ(err, "");

  // Spanish and English built directly, announced only at the start.
  LocalizerSources fallback;
  fallback.settings = failing_settings;
  fallback.catalog = catalogs_without(std::nullopt);
  for (FallbackNotice notice : {FallbackNotice::Print, FallbackNotice::Silent}) {
    err = stderr_of([&] {
      auto l = load_interface_localizer(notice, fallback);
      ASSERT_TRUE(l);
      EXPECT_EQ(l->language, Language::English);
      EXPECT_EQ(l->base, *story::load_catalog(Language::Spanish));
      EXPECT_EQ(l->current, *story::load_catalog(Language::English));
    });
    // Print writes the fallback notice with the settings error, Silent writes nothing; the
    // localizer built is the same either way.
    EXPECT_EQ(err, notice == FallbackNotice::Print ? "no se pudo cargar la localización: sin ajustes\n" : "");
  }

  // Without either catalogue the start cannot go on; the caller gets the error.
  for (Language missing : {Language::Spanish, Language::English}) {
    LocalizerSources broken;
    broken.settings = failing_settings;
    broken.catalog = catalogs_without(missing);
    auto l = load_interface_localizer(FallbackNotice::Silent, broken);
    ASSERT_FALSE(l);
    // Missing Spanish or missing English yields the same two-link chain, the outer message
    // followed by the catalogue loader's own error.
    EXPECT_EQ(l.error().chain(),
              (std::vector<std::string>{"el catálogo inglés debe estar incluido", "no incluido"}));
  }
}

TEST(ResetApp, StartStateAgainKeepingTheWindowAndCaches) {
  GameFolder folder;
  FakeMonotonicClock clock;
  state::App app = make_app();
  ASSERT_TRUE(start_new_game(app));
  choose_focused(app);  // look: a rollback entry and a save
  refresh_gallery(app);
  ASSERT_FALSE(app.gallery_entries.empty());
  open_options(app);  // fills the per-language fonts

  // The window with its surface (any object stands in for it), the presenter's tables.
  auto owner = std::make_shared<int>(7);
  app.window = std::shared_ptr<platform::GameWindow>(
      owner, reinterpret_cast<platform::GameWindow*>(owner.get()));
  const platform::GameWindow* window = app.window.get();
  app.present_cache.builds = 4;
  app.present_cache.column_samples.resize(3);
  app.reduced_motion = true;  // the environment would say no now
  const text::LanguageFontMap language_fonts = app.language_fonts;
  ASSERT_FALSE(language_fonts.empty());
  // An image cache entry with no picture, which reset must drop.
  app.images.entries["bg_hall#original"] = std::nullopt;
  // The buffer address is kept to prove reset refills the same storage; filling it black first
  // makes the later start-fill check meaningful.
  const std::uint32_t* pixels = app.frame.pixels.data();
  std::fill(app.frame.pixels.begin(), app.frame.pixels.end(), 0xFF000000u);

  // Every per-session field is moved away from its start value so the checks below show reset
  // restored each one.
  app.screen = Screen::Gallery;
  app.return_screen = Screen::PrologueEnd;
  app.quit_requested = app.restart_requested = app.mouse_pressed = true;
  app.title_animating = app.crossfading = app.lists_animating = app.show_art = true;
  app.dirty = false;
  app.title_selection = 2;
  app.options_cursor = 12;
  app.gallery_index = 1;
  app.mouse_x = 300;
  app.mouse_y = 200;
  app.title_mood = 4;
  app.previous_mood = 3;
  app.last_title_selection = 1;
  app.choice_hover.fill(0.5f);
  app.overlay_hover.fill(0.5f);
  app.wheel_accumulator = 0.7f;
  app.status_message = "no se pudo guardar";

  // A kept backdrop points at pictures of the store about to be emptied.
  app.backdrop.layers.push_back(pixels::Layer::of_fill(0, 0, 1, 1, 0xFF000000u));
  app.backdrop.pixels.assign(4, 0u);

  // The settings are written after the app was built, so the Japanese language below can only come
  // from reset re-reading them.
  write_settings(folder, "ja");
  // Advancing 42 seconds separates the reset timestamps from those taken when the app was built.
  clock.advance(42s);
  const platform::Instant now = clock.now();
  ASSERT_TRUE(reset_app(app));

  EXPECT_EQ(app.window.get(), window);
  // Two owners, the local handle and app.window, show reset neither dropped nor copied the window
  // handle.
  EXPECT_EQ(owner.use_count(), 2);
  EXPECT_EQ(app.present_cache.builds, 4u);
  EXPECT_EQ(app.present_cache.column_samples.size(), 3u);
  EXPECT_TRUE(app.reduced_motion);
  EXPECT_EQ(app.language_fonts.size(), language_fonts.size());
  // Per key, only whether a face is present is compared, not the face itself.
  for (const auto& [key, face] : language_fonts) {
    ASSERT_TRUE(app.language_fonts.contains(key)) << key;
    EXPECT_EQ(app.language_fonts.at(key).has_value(), face.has_value()) << key;
  }

  // Caches tied to the previous session, the image store, the backdrop built from it and the
  // gallery list, must all be empty.
  EXPECT_TRUE(app.images.entries.empty());
  EXPECT_TRUE(app.backdrop.layers.empty());
  EXPECT_TRUE(app.backdrop.pixels.empty());
  EXPECT_TRUE(app.gallery_entries.empty());
  EXPECT_EQ(app.gallery_total, 0u);
  EXPECT_FALSE(app.playthrough);
  EXPECT_FALSE(app.scene_view);
  EXPECT_EQ(app.localizer.language, Language::Japanese);
  EXPECT_EQ(app.localizer.current.code, "ja");
  EXPECT_TRUE(same_fonts(app.fonts, text::load_font_set("ja")));
  EXPECT_FALSE(app.style_sheet.rules.empty());

  EXPECT_EQ(app.frame.pixels.data(), pixels);  // the same frame, refilled
  EXPECT_TRUE(frame_is_start_fill(app.frame));
  EXPECT_EQ(app.screen, Screen::Title);
  EXPECT_EQ(app.return_screen, Screen::Options);
  EXPECT_TRUE(app.dirty);
  EXPECT_TRUE(app.text_revealed);
  EXPECT_TRUE(app.save_exists);  // the game's save is still there
  EXPECT_FALSE(app.status_message);
  for (bool flag : {app.quit_requested, app.restart_requested, app.mouse_pressed,
                    app.title_animating, app.crossfading, app.lists_animating, app.show_art}) {
    EXPECT_FALSE(flag);
  }
  // choice_focus is checked as well although the test never set it; every index must be back at 0.
  for (std::uint64_t n : {app.title_selection, app.choice_focus, app.options_cursor,
                          app.gallery_index, app.title_mood, app.previous_mood,
                          app.last_title_selection}) {
    EXPECT_EQ(n, 0u);
  }
  EXPECT_EQ(app.mouse_x, -1);
  EXPECT_EQ(app.mouse_y, -1);
  EXPECT_EQ(app.wheel_accumulator, 0.0f);
  for (float h : app.choice_hover) EXPECT_EQ(h, 0.0f);
  for (float h : app.overlay_hover) EXPECT_EQ(h, 0.0f);
  for (platform::Instant t : {app.title_frame_at, app.mood_changed_at, app.idle_since,
                              app.hover_clock, app.reveal_started_at}) {
    EXPECT_EQ(t, now);
  }
  // The mood timer restarts 3500 ms after the reset instant, as it does after make_app.
  EXPECT_EQ(app.next_mood_at, now + 3500ms);
}

}  // namespace
}  // namespace ossivane::app
