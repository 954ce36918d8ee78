// The captures in this process: the capture language, where the play hover pointer goes, and
// the state each capture prepares before it paints.
#include "app/captures.hpp"

#include <gtest/gtest.h>

#include "app/actions.hpp"
#include "capture_stories.hpp"
#include "common/process.hpp"
#include "game_fixture.hpp"
#include "images/picture_table.hpp"
#include "screens/title_hot_regions.hpp"
#include "story/gallery_file.hpp"
#include "story/settings.hpp"
#include "story/runtime.hpp"

namespace ossivane::app {
namespace {

using namespace game_fixture;
using state::App;
using state::Screen;
namespace stories = capture_stories;

// The folder's story and player's files, with the arguments of a capture run (autosave off).
struct CaptureFolder : GameFolder {
  // Points the process arguments at a capture run before any App is built here, so that make_app
  // and paint_capture in these tests behave as they do inside a capture child.
  explicit CaptureFolder(const story::StoryDocument& d = game_document()) : GameFolder(d) {
    common::process::set_arguments({"ossivane", "--capture"});
  }
};

// Fills only the fields these tests vary; the path is a placeholder, because every caller reads
// the painted App and never a written file.
Command command(Mode mode, std::uint64_t steps = 0, std::string language = "en") {
  Command c;
  c.mode = mode;
  c.path = "unused.png";
  c.steps = steps;
  c.language = std::move(language);
  return c;
}

// On a failed paint it records the error and hands back a default App, so the test goes on and its
// expectations fail on that empty state instead of stopping at the first broken case.
App painted(const Command& cmd) {
  auto r = paint_capture(cmd);
  if (!r) {
    ADD_FAILURE() << r.error().one_line();
    return App{};
  }
  return std::move(r->app);
}

TEST(PlayHoverPointer, CentreOfTheListWidthAndOfTheChosenRow) {
  const ui::StyleSheet embedded = ui::load_menu_style();
  const ui::StyleSheet defaults;
  const ui::StyleSheet odd = ui::parse_menu_style(".story-choices { x: 341; width: 1241; height: 93; }");
  const ui::StyleSheet negative = ui::parse_menu_style(".story-choices { x: -101; width: -3; }");
  struct Case {
    const char* what;
    const ui::StyleSheet* sheet;
    std::size_t count;
    std::uint64_t choice;
    PlayHoverPointer pointer;
  };
  // Embedded sheet: 92 px rows with gaps of 12 stacking up from 748, x 340 and 1240 wide.
  const Case cases[] = {
      {"first of three", &embedded, 3, 0, {0, 960, 494}},
      {"last of three", &embedded, 3, 2, {2, 960, 702}},
      {"past the last", &embedded, 3, 9, {2, 960, 702}},
      {"past the largest value", &embedded, 3, UINT64_MAX, {2, 960, 702}},
      {"only row", &embedded, 1, 9, {0, 960, 702}},
      {"ninth of ten", &embedded, 10, 8, {8, 960, 598}},
      {"first of ten, above the frame", &embedded, 10, 0, {0, 960, -234}},
      {"defaults", &defaults, 3, 1, {1, 960, 452}},
      {"odd sizes halve toward zero", &odd, 1, 0, {0, 961, 579}},
      {"a negative width halves toward zero", &negative, 1, 0, {0, -102, 572}},
  };
  // Worked numbers for the embedded sheet: x is 340 + 1240 / 2 = 960; with three rows the last
  // spans 656 to 748, centre 702, and the first starts at 448, centre 494; with ten rows the first
  // starts at 748 - 10 * 92 - 9 * 12 = -280, centre -234. A choice past the last row is clamped to
  // count - 1, even for UINT64_MAX. With the odd sheet, x is 341 + 1241 / 2 = 961 in integer
  // division, and with the negative one, -101 + (-3 / 2) = -102.
  for (const Case& c : cases) {
    EXPECT_EQ(play_hover_pointer(*c.sheet, c.count, c.choice), c.pointer) << c.what;
  }
}

TEST(SetCaptureLanguage, AnUnknownCodeChangesNothing) {
  CaptureFolder folder;
  App app = make_app();
  ASSERT_TRUE(start_new_game(app));
  const story::Localizer localizer = app.localizer;
  const std::optional<story::SceneView> view = app.scene_view;
  // Codes are matched exactly, with no trimming or case folding, so "EN", "ja " and the empty
  // string are refused too; the localizer, scene view and fonts must stay as they were.
  for (const char* code : {"xx", "", "EN", "zh-hans", "ja "}) {
    const common::Status r = set_capture_language(app, code);
    ASSERT_FALSE(r) << code;
    EXPECT_EQ(r.error().one_line(), fmt::format("idioma de captura desconocido: {}", code));
    EXPECT_EQ(app.localizer, localizer);
    EXPECT_EQ(app.scene_view, view);
    EXPECT_TRUE(app.fonts);
  }
}

TEST(SetCaptureLanguage, SwitchesTextsFontsAndTheSceneWithoutWritingTheSettings) {
  // The built-in story, whose nodes every catalogue translates.
  story::fixture::TempDir dir;
  const fs::path settings = dir.path() / "settings.json";
  spit(settings, story::settings_text(story::Language::German));
  common::process::FakeProcess process(
      {"ossivane", "--capture"},
      {{"OSSIVANE_SETTINGS", settings.string()}, {"OSSIVANE_SAVES", (dir.path() / "saves").string()}});
  App app = make_app();
  ASSERT_TRUE(start_new_game(app));
  const std::string german_text = app.scene_view->text;
  // For every language the scene view must equal one rebuilt from the playthrough and localized
  // with that language's catalogue. Every language but German must also change the text, so a
  // switch that kept the old texts fails.
  for (const story::Language language : story::kAllLanguages) {
    const std::string_view code = story::language_code(language);
    ASSERT_TRUE(set_capture_language(app, code)) << code;
    EXPECT_EQ(app.localizer.language, language);
    EXPECT_TRUE(app.fonts) << code;
    story::SceneView expected = *story::build_scene_view(*app.playthrough);
    story::localize_scene_view(*story::load_localizer(language), expected);
    EXPECT_EQ(app.scene_view, expected) << code;
    if (language != story::Language::German) {
      EXPECT_NE(app.scene_view->text, german_text) << code;
    }
  }
  // Switching languages must neither rewrite the settings file nor create the saves folder.
  EXPECT_EQ(slurp(settings), story::settings_text(story::Language::German));
  EXPECT_FALSE(fs::exists(dir.path() / "saves"));
}

// Node names of the gallery entries in their order, so whole lists compare in one expectation.
std::vector<std::string> entry_nodes(const App& app) {
  std::vector<std::string> nodes;
  for (const auto& e : app.gallery_entries) nodes.push_back(e.node);
  return nodes;
}

TEST(PaintCapture, TheGallerySelectsItsLastEntry) {
  struct Case {
    const char* what;
    story::StoryDocument story;
    std::optional<common::OrderedSet> unlocked;
    std::vector<std::string> nodes;
    std::uint64_t index;
  };
  // With cg_cliff unlocked the gallery holds start and cliff, and the selection is index 1, the
  // last. With no gallery file the list is empty and the index stays 0.
  const Case cases[] = {
      {"the file's and the start's", game_document(), common::OrderedSet{"cg_cliff"}, {"start", "cliff"}, 1},
      {"nothing unlocked", stories::three_choices(), std::nullopt, {}, 0},
  };
  for (const Case& c : cases) {
    CaptureFolder folder(c.story);
    if (c.unlocked) {
      story::GalleryFile file;
      file.unlocked_assets = *c.unlocked;
      fs::create_directories(folder.saves());
      spit(folder.gallery_file(), common::json::write_pretty(file));
    }
    const App app = painted(command(Mode::CaptureGallery, 0));
    EXPECT_EQ(entry_nodes(app), c.nodes) << c.what;
    EXPECT_EQ(app.gallery_index, c.index) << c.what;
    EXPECT_EQ(app.screen, Screen::Gallery);
    EXPECT_EQ(app.return_screen, Screen::Options);
    EXPECT_FALSE(app.show_art);
  }
}

TEST(PaintCapture, StepsTakeTheFirstEnabledChoiceEachTime) {
  CaptureFolder folder;
  // start --look--> hall --continue--> start --look--> hall
  const App play = painted(command(Mode::CapturePlay, 3, "de"));
  ASSERT_TRUE(play.playthrough);
  EXPECT_EQ(play.playthrough->state.node, "hall");
  EXPECT_EQ(play.playthrough->state.history.size(), 3u);
  EXPECT_EQ(play.screen, Screen::Play);
  EXPECT_TRUE(play.text_revealed);
  EXPECT_EQ(play.localizer.language, story::Language::German);

  // The folder's story is replaced after the first paint; chain(3) must end on n3 at the prologue
  // end without creating the saves folder.
  folder.write_story(stories::chain(3));
  const App end = painted(command(Mode::CaptureEnd, 0, "ko"));
  ASSERT_TRUE(end.playthrough);
  EXPECT_EQ(end.playthrough->state.node, "n3");
  EXPECT_EQ(end.screen, Screen::PrologueEnd);
  EXPECT_FALSE(fs::exists(folder.saves()));
}

TEST(EmbeddedPicturesPaintCapture, TitleHoverPointsAtTheRegionAndShowsItsMood) {
  CaptureFolder folder;
  // Item 1 selects the second hot region of the overlay. The pointer goes to that region's centre,
  // only its hover slot is full, and both moods are 1, so no crossfade is running.
  Command cmd = command(Mode::CaptureTitleHover);
  cmd.item = 1;
  const App app = painted(cmd);
  auto store = images::ImageStore{};
  const auto* overlay = images::load_image(store, images::kTitleOverlay, images::ArtVariant::Original);
  ASSERT_NE(overlay, nullptr);
  const common::Rect options = screens::title_hot_regions(overlay->width, overlay->height)[1];
  EXPECT_EQ(app.mouse_x, options.x + options.width / 2);
  EXPECT_EQ(app.mouse_y, options.y + options.height / 2);
  EXPECT_EQ(app.overlay_hover, (std::array<float, 3>{0.0f, 1.0f, 0.0f}));
  EXPECT_EQ(app.title_mood, 1u);
  EXPECT_EQ(app.previous_mood, 1u);
  EXPECT_FALSE(app.crossfading);
}

}  // namespace
}  // namespace ossivane::app
