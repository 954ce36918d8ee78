/*
 * Tests the App actions against a temporary game folder from game_fixture: starting and resuming
 * games, taking and auto-advancing choices, rollback, gallery refresh, language switching, and the
 * options and resume screens. Most tests snapshot the App with observe before an action and
 * compare it afterwards, so a failure is proved to leave the App as it was. The continue file is
 * read with slurp to tell whether a save was written. stderr_of captures the diagnostic lines, and
 * FakeMonotonicClock's now() is compared with the times the actions record.
 */
#include "app/actions.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/play_starter.hpp"
#include "game_fixture.hpp"
#include "story/gallery_file.hpp"
#include "story/player_paths.hpp"
#include "story/save_file.hpp"
#include "story/settings.hpp"
#include "text/font_discovery.hpp"

namespace ossivane::app {
namespace {

namespace fs = std::filesystem;
using game_fixture::GameFolder;
using game_fixture::make_app;
using game_fixture::observe;
using game_fixture::slurp;
using game_fixture::spit;
using game_fixture::stderr_of;
using platform::FakeMonotonicClock;
using state::App;
using state::Screen;
using story::Language;
using namespace std::chrono_literals;

// The visible choices of the fixture's start node: look and vault enabled, door disabled with
// a reason, blind disabled without one (secret stays hidden).
constexpr std::uint64_t kLook = 0;
constexpr std::uint64_t kDoor = 1;
constexpr std::uint64_t kVault = 2;  // into the locked vault, entered as cliff: an ending
constexpr std::uint64_t kBlind = 3;

// A fresh App with a new game started; a failed start is recorded as a test failure but the App is
// still returned.
App playing() {
  App app = make_app();
  const auto started = start_new_game(app);
  EXPECT_TRUE(started) << started.error().one_line();
  return app;
}

// Sets the focus and confirms, as a keypress would.
void choose_at(App& app, std::uint64_t position) {
  app.choice_focus = position;
  choose_focused(app);
}

// "-" stands for no scene view so a mismatch prints readably.
std::string node_of(const App& app) { return app.scene_view ? app.scene_view->node_id : "-"; }

// Reads the continue file; on failure it records a test failure and returns a default SaveFile.
story::SaveFile saved(const GameFolder& folder) {
  auto save = story::read_save_file(slurp(folder.continue_file()));
  EXPECT_TRUE(save);
  return save ? *save : story::SaveFile{};
}

std::vector<std::string> gallery_nodes(const App& app) {
  std::vector<std::string> nodes;
  for (const auto& e : app.gallery_entries) nodes.push_back(e.node);
  return nodes;
}

// The saves folder is created first so the gallery can be written before any game has saved.
void write_gallery(const GameFolder& folder, common::OrderedSet assets) {
  story::GalleryFile file;
  file.unlocked_assets = std::move(assets);
  fs::create_directories(folder.saves());
  spit(folder.gallery_file(), common::json::write_pretty(file));
}

// The index of the first enabled choice, or 0 when the list is empty or nothing is enabled.
TEST(FirstEnabledFocus, FirstEnabledOrZero) {
  const auto view_of = [](std::vector<bool> enabled) {
    story::SceneView v;
    for (bool e : enabled) v.choices.push_back({"c", "C", std::nullopt, e});
    return v;
  };
  EXPECT_EQ(first_enabled_focus(view_of({})), 0u);
  EXPECT_EQ(first_enabled_focus(view_of({true})), 0u);
  EXPECT_EQ(first_enabled_focus(view_of({false, false, true, true})), 2u);
  EXPECT_EQ(first_enabled_focus(view_of({false, false})), 0u);
}

TEST(StartNewGame, PlaysTheStartAndSavesIt) {
  GameFolder folder;
  FakeMonotonicClock clock;
  App app = make_app();
  // Every field here is set away from what a start leaves, so each reset is seen.
  app.dirty = false;
  app.show_art = true;
  app.choice_hover.fill(0.5f);
  app.lists_animating = true;
  // Advancing before the start makes the recorded times differ from the clock's initial value.
  clock.advance(2s);
  // An ASSERT inside the lambda leaves only the lambda; the start must print nothing.
  const std::string err = stderr_of([&] { ASSERT_TRUE(start_new_game(app)); });
  EXPECT_EQ(err, "");
  EXPECT_EQ(app.screen, Screen::Play);
  EXPECT_EQ(node_of(app), "start");
  EXPECT_EQ(app.scene_view->room_name, "Gran salón");
  EXPECT_EQ(app.choice_focus, kLook);
  EXPECT_FALSE(app.text_revealed);  // the typewriter runs
  EXPECT_EQ(app.reveal_started_at, clock.now());
  EXPECT_EQ(app.hover_clock, clock.now());
  for (float h : app.choice_hover) EXPECT_EQ(h, 0.0f);
  EXPECT_FALSE(app.lists_animating);
  EXPECT_FALSE(app.show_art);
  EXPECT_TRUE(app.dirty);
  EXPECT_TRUE(app.save_exists);
  EXPECT_FALSE(app.status_message);
  // The save holds exactly the App's playthrough state.
  EXPECT_EQ(saved(folder).state, app.playthrough->state);

  // A second new game starts over: the old progress and its rollback go, the save follows.
  choose_at(app, kLook);
  ASSERT_EQ(node_of(app), "hall");
  ASSERT_TRUE(start_new_game(app));
  EXPECT_EQ(node_of(app), "start");
  EXPECT_TRUE(app.playthrough->rollback.empty());
  EXPECT_TRUE(app.playthrough->state.history.empty());
  EXPECT_EQ(saved(folder).state, app.playthrough->state);
}

TEST(StartNewGame, WithFirstChoiceDisabledFocusesTheFirstEnabled) {
  story::StoryDocument d = game_fixture::game_document();
  auto& choices = d.nodes[0].choices;
  std::rotate(choices.begin(), choices.begin() + 2, choices.end());  // door first
  GameFolder folder(d);
  // The folder built from the changed document supplies the story, so door, disabled, comes first
  // and focus skips to vault.
  App app = playing();
  ASSERT_EQ(app.scene_view->choices[0].id, "door");
  EXPECT_EQ(app.scene_view->choices[app.choice_focus].id, "vault");
}

TEST(StartNewGame, FailureLeavesTheAppAlone) {
  GameFolder folder;
  App app = playing();
  choose_at(app, kLook);
  app.dirty = false;
  const auto before = observe(app);
  // With the story file gone the start fails at loading, and observe shows nothing partial was
  // applied.
  fs::remove(folder.story_file());
  const auto r = start_new_game(app);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "no se pudo leer la historia " + folder.story_file().string());
  EXPECT_EQ(observe(app), before);
}

TEST(StartPlaying, NodeThatCannotBeShownLeavesTheAppAlone) {
  GameFolder folder;
  App app = playing();
  app.dirty = false;
  const auto before = observe(app);
  auto p = story::new_playthrough();
  ASSERT_TRUE(p);
  // A node id the document does not contain.
  p->state.node = "torre";
  const auto r = start_playing(app, std::move(*p));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().one_line(), "nodo inexistente: torre");
  EXPECT_EQ(observe(app), before);
}

TEST(StartPlaying, PendingAutosaveErrorBecomesTheStatus) {
  GameFolder folder;
  App app = make_app();
  auto p = story::new_playthrough();
  ASSERT_TRUE(p);
  p->save_error = "disco lleno";
  // A pending autosave error is printed once, moved into the status, and cleared from the
  // playthrough.
  const std::string err = stderr_of([&] { ASSERT_TRUE(start_playing(app, std::move(*p))); });
  EXPECT_EQ(err, "autosave no disponible: disco lleno\n");
  EXPECT_EQ(app.status_message, "disco lleno");
  EXPECT_EQ(app.playthrough->save_error, std::nullopt);  // taken out

  // The next clean start clears it.
  ASSERT_TRUE(start_new_game(app));
  EXPECT_FALSE(app.status_message);
}

TEST(StartPlaying, AnEndingGoesToThePrologueEnd) {
  GameFolder folder;
  App app = make_app();
  app.show_art = true;
  auto p = story::new_playthrough();
  ASSERT_TRUE(p);
  // Starting at an ending: the end screen, full text, art hidden, no choices, and the gallery
  // built at once.
  p->state.node = "cliff";
  p->state.visited["cliff"] = 1;
  ASSERT_TRUE(start_playing(app, std::move(*p)));
  EXPECT_EQ(app.screen, Screen::PrologueEnd);
  EXPECT_TRUE(app.text_revealed);
  EXPECT_FALSE(app.show_art);
  EXPECT_TRUE(app.scene_view->choices.empty());
  EXPECT_EQ(gallery_nodes(app), (std::vector<std::string>{"start", "cliff"}));
  EXPECT_EQ(app.gallery_total, 2u);
}

TEST(ChooseFocused, EachKindOfChoice) {
  struct Case {
    const char* name;
    std::uint64_t focus;
    std::string err;
    std::string node;  // after the choice; "start" when nothing changes
    Screen screen;
  };
  // Each row: focus position, expected stderr, node afterwards and screen. Position 4 lies past
  // the four visible choices.
  const Case cases[] = {
      {"enabled", kLook, "", "hall", Screen::Play},
      {"disabled with reason", kDoor, "decisión door deshabilitada: Necesitas la llave\n", "start",
       Screen::Play},
      {"disabled without reason", kBlind, "decisión blind deshabilitada: condición no cumplida\n",
       "start", Screen::Play},
      {"past the choices", 4, "", "start", Screen::Play},
      {"into an ending", kVault, "", "cliff", Screen::PrologueEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameFolder folder;
    FakeMonotonicClock clock;
    App app = playing();
    // Set so the test can see a taken choice restart the typewriter and clear hover.
    app.text_revealed = true;
    app.dirty = false;
    app.show_art = true;
    app.choice_hover.fill(0.5f);
    const auto before = observe(app);
    const std::string save_before = slurp(folder.continue_file());
    clock.advance(1s);
    const std::string err = stderr_of([&] { choose_at(app, c.focus); });
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(node_of(app), c.node);
    EXPECT_EQ(app.screen, c.screen);
    // For choices that change nothing, the App matches the snapshot except focus and the save is
    // byte-identical.
    if (c.node == "start") {
      auto expected = before;
      expected.focus = c.focus;
      EXPECT_EQ(observe(app), expected);
      EXPECT_EQ(slurp(folder.continue_file()), save_before);
      continue;
    }
    EXPECT_TRUE(app.dirty);
    // Each taken choice pushes one rollback snapshot.
    EXPECT_EQ(app.playthrough->rollback.size(), 1u);
    EXPECT_EQ(saved(folder).state.node, c.node);
    EXPECT_TRUE(app.save_exists);
    if (c.screen == Screen::Play) {
      EXPECT_EQ(app.choice_focus, 0u);  // the hall's only choice: continue
      EXPECT_EQ(app.scene_view->choices[0].label, "Continue");
      EXPECT_FALSE(app.text_revealed);  // the typewriter starts again
      EXPECT_EQ(app.reveal_started_at, clock.now());
      for (float h : app.choice_hover) EXPECT_EQ(h, 0.0f);
      EXPECT_TRUE(app.gallery_entries.empty());
    } else {
      EXPECT_TRUE(app.text_revealed);
      // An ending reached by a choice keeps show_art, unlike starting a playthrough at one.
      EXPECT_TRUE(app.show_art);  // an ending leaves it
      EXPECT_EQ(gallery_nodes(app), (std::vector<std::string>{"start", "cliff"}));
    }
  }
}

TEST(ChooseFocused, NoViewOrNoPlaythroughDoesNothing) {
  GameFolder folder;
  App app = make_app();
  app.dirty = false;
  const auto before = observe(app);
  choose_focused(app);
  EXPECT_EQ(observe(app), before);

  // A view left without its playthrough would be a broken App; the choice still does nothing.
  App broken = playing();
  // The scene view stays while the playthrough goes.
  broken.playthrough.reset();
  broken.dirty = false;
  const auto broken_before = observe(broken);
  EXPECT_EQ(stderr_of([&] { choose_at(broken, kLook); }), "");
  EXPECT_EQ(observe(broken), broken_before);
}

TEST(ChooseFocused, TargetThatCannotBeEnteredKeepsThePlaythrough) {
  GameFolder folder;
  App app = playing();
  // Without a last playable node the locked vault cannot be entered at all.
  app.playthrough->story.document.release.playable_until.reset();
  app.dirty = false;
  const auto before = observe(app);
  const std::string save_before = slurp(folder.continue_file());
  const std::string err = stderr_of([&] { choose_at(app, kVault); });
  EXPECT_EQ(err, "falló la decisión vault: el nodo vault está bloqueado en esta versión\n");
  auto expected = before;
  expected.focus = kVault;
  EXPECT_EQ(observe(app), expected);  // no effects, no history entry, no snapshot
  EXPECT_EQ(slurp(folder.continue_file()), save_before);
}

TEST(ChooseFocused, ViewThatCannotBeBuiltReturnsToTheTitle) {
  GameFolder folder;
  App app = playing();
  // Node 1 is the hall; a room name the document lacks means its view cannot be built.
  app.playthrough->story.document.nodes[1].room = "torre";  // the hall loses its room
  app.status_message = "anterior";
  app.dirty = false;
  const std::string err = stderr_of([&] { choose_at(app, kLook); });
  EXPECT_EQ(err, "");
  // The choice is committed and saved, yet the screen falls back to Title silently and the status
  // stays.
  EXPECT_EQ(app.screen, Screen::Title);
  EXPECT_TRUE(app.dirty);
  EXPECT_EQ(app.playthrough->state.node, "hall");  // the choice itself was taken
  EXPECT_EQ(saved(folder).state.node, "hall");
  EXPECT_EQ(app.status_message, "anterior");
}

TEST(AdvancePlay, RevealsThenTakesOnlyTheContinueChoice) {
  GameFolder folder;
  App app = playing();

  // While the text is revealed: the whole text, nothing else.
  app.dirty = false;
  // On text still revealing, advance only reveals it.
  advance_play(app);
  EXPECT_TRUE(app.text_revealed);
  EXPECT_TRUE(app.dirty);
  EXPECT_EQ(node_of(app), "start");

  // Several choices: nothing.
  app.dirty = false;
  auto before = observe(app);
  advance_play(app);
  EXPECT_EQ(observe(app), before);

  // The hall's only choice is continue: taken, whatever was focused.
  choose_at(app, kLook);
  app.text_revealed = true;
  // An out-of-range focus shows the continue choice is taken regardless.
  app.choice_focus = 5;
  advance_play(app);
  // In the fixture the hall's continue leads back to start.
  EXPECT_EQ(node_of(app), "start");
  EXPECT_EQ(app.playthrough->state.history.back().choice, "continue");

  // Off the play screen: nothing, not even revealing.
  app.screen = Screen::Options;
  app.dirty = false;
  before = observe(app);
  advance_play(app);
  EXPECT_EQ(observe(app), before);
}

TEST(AdvancePlay, OnlyChoiceThatIsNotContinueIsLeft) {
  story::StoryDocument d = game_fixture::game_document();
  // The hall loses its next and gets one choice that is not continue, so advance leaves it.
  d.nodes[1].next.reset();
  d.nodes[1].choices = {story::fixture::choice("back", "Volver", "start")};
  GameFolder folder(d);
  App app = playing();
  choose_at(app, kLook);
  ASSERT_EQ(node_of(app), "hall");
  app.text_revealed = true;
  app.dirty = false;
  const auto before = observe(app);
  advance_play(app);
  EXPECT_EQ(observe(app), before);
}

TEST(RollbackStep, StepsBackAndShowsTheWholeText) {
  GameFolder folder;
  FakeMonotonicClock clock;
  App app = playing();
  // Into the ending, so rollback starts from the PrologueEnd screen.
  choose_at(app, kVault);
  ASSERT_EQ(app.screen, Screen::PrologueEnd);
  clock.advance(3s);
  app.dirty = false;
  const std::string err = stderr_of([&] { rollback_step(app); });
  EXPECT_EQ(err, "");
  EXPECT_EQ(app.screen, Screen::Play);
  EXPECT_EQ(node_of(app), "start");
  EXPECT_TRUE(app.text_revealed);
  EXPECT_EQ(app.reveal_started_at, clock.now());
  EXPECT_EQ(app.choice_focus, kLook);
  EXPECT_TRUE(app.dirty);
  EXPECT_TRUE(app.save_exists);
  EXPECT_TRUE(app.playthrough->rollback.empty());
  EXPECT_EQ(saved(folder).state, app.playthrough->state);  // the step back is saved
  EXPECT_EQ(app.playthrough->state.variables.at("decree"), 0);

  // At the start there is nothing left to step back to.
  app.dirty = false;
  const auto at_start = observe(app);
  rollback_step(app);
  // With the rollback stack empty nothing changes.
  EXPECT_EQ(observe(app), at_start);
}

TEST(RollbackStep, OnlyOnThePlayAndEndScreens) {
  GameFolder folder;
  App app = playing();
  choose_at(app, kLook);
  // Every screen but Play and PrologueEnd ignores rollback.
  for (Screen s : {Screen::Title, Screen::Resume, Screen::Options, Screen::Gallery}) {
    app.screen = s;
    app.dirty = false;
    const auto before = observe(app);
    rollback_step(app);
    EXPECT_EQ(observe(app), before) << static_cast<int>(s);
  }
  app.screen = Screen::Play;
  // Rollback also works while text is still revealing, and reveals the restored text.
  ASSERT_FALSE(app.text_revealed);  // the hall's text was still being revealed
  rollback_step(app);
  EXPECT_EQ(node_of(app), "start");
  EXPECT_TRUE(app.text_revealed);
}

TEST(RollbackStep, SnapshotThatNoLongerFitsIsDiscarded) {
  GameFolder folder;
  App app = playing();
  choose_at(app, kLook);
  story::StoryState stray = app.playthrough->state;
  stray.node = "torre";
  // A snapshot naming a missing node is popped and reported, and the save is left untouched.
  app.playthrough->rollback.push_back(stray);
  app.dirty = false;
  auto expected = observe(app);
  const std::string save_before = slurp(folder.continue_file());
  const std::string err = stderr_of([&] { rollback_step(app); });
  EXPECT_EQ(err, "no se pudo retroceder: el guardado apunta a torre: nodo inexistente: torre\n");
  expected.rollback.pop_back();
  EXPECT_EQ(observe(app), expected);
  EXPECT_EQ(slurp(folder.continue_file()), save_before);

  // The entry under it still works.
  rollback_step(app);
  EXPECT_EQ(node_of(app), "start");
}

TEST(RollbackStep, ViewThatCannotBeBuiltKeepsTheScreen) {
  GameFolder folder;
  App app = playing();
  choose_at(app, kLook);
  // With the start's room broken, rollback still restores and saves the state but keeps the view,
  // the screen and dirty as they were.
  app.playthrough->story.document.nodes[0].room = "torre";  // the start loses its room
  app.dirty = false;
  const auto before = observe(app);
  const std::string err = stderr_of([&] { rollback_step(app); });
  EXPECT_EQ(err, "");
  EXPECT_EQ(app.playthrough->state.node, "start");  // stepped back and saved
  EXPECT_EQ(saved(folder).state.node, "start");
  EXPECT_EQ(app.scene_view, before.view);
  EXPECT_EQ(app.screen, before.screen);
  EXPECT_FALSE(app.dirty);
}

TEST(RefreshGallery, FileAndPlaythroughTogether) {
  GameFolder folder;
  App app = make_app();
  // The unknown asset matches no node and is dropped.
  write_gallery(folder, {"cg_cliff", "cg_unknown"});

  // Without a playthrough: the file's pictures only.
  EXPECT_EQ(stderr_of([&] { refresh_gallery(app); }), "");
  EXPECT_EQ(gallery_nodes(app), (std::vector<std::string>{"cliff"}));
  EXPECT_EQ(app.gallery_total, 2u);  // cg_gate and cg_cliff; the locked vault's is not counted
  const story::GalleryEntry& cliff = app.gallery_entries[0];
  EXPECT_EQ(cliff.asset, "cg_cliff");
  EXPECT_EQ(cliff.room_name, "Cripta");
  EXPECT_EQ(cliff.speaker_name, "Guardiana");

  // With one: the visited start adds its picture before the file is written again.
  ASSERT_TRUE(start_new_game(app));
  write_gallery(folder, {"cg_cliff"});
  refresh_gallery(app);
  EXPECT_EQ(gallery_nodes(app), (std::vector<std::string>{"start", "cliff"}));
  EXPECT_EQ(app.gallery_total, 2u);
  EXPECT_EQ(story::load_gallery_file(folder.gallery_file())->unlocked_assets,
            (common::OrderedSet{"cg_cliff"}));  // only read
}

TEST(RefreshGallery, IndexStaysWhileValid) {
  struct Case {
    common::OrderedSet unlocked;
    std::uint64_t index;
    std::uint64_t after;
  };
  // The index stays while it is in range, becomes the last entry when past the end (7 of 2 gives
  // 1), and 0 on an empty list.
  const Case cases[] = {
      {{"cg_gate", "cg_cliff"}, 1, 1},
      {{"cg_gate", "cg_cliff"}, 0, 0},
      {{"cg_gate", "cg_cliff"}, 7, 1},
      {{"cg_gate"}, 1, 0},
      {{}, 3, 0},
  };
  GameFolder folder;
  App app = make_app();
  for (const Case& c : cases) {
    write_gallery(folder, c.unlocked);
    app.gallery_index = c.index;
    refresh_gallery(app);
    EXPECT_EQ(app.gallery_index, c.after) << c.index << " of " << c.unlocked.size();
  }
}

TEST(RefreshGallery, FailuresEmptyTheList) {
  GameFolder folder;
  App app = make_app();
  write_gallery(folder, {"cg_gate", "cg_cliff"});
  refresh_gallery(app);
  ASSERT_EQ(app.gallery_entries.size(), 2u);

  app.gallery_index = 1;
  // Truncated JSON makes the gallery file unreadable.
  spit(folder.gallery_file(), "{\"format\": ");
  std::string err = stderr_of([&] { refresh_gallery(app); });
  EXPECT_TRUE(err.starts_with("no se pudo abrir la galería: galería corrupta en " +
                              folder.gallery_file().string() + ": "))
      << err;
  EXPECT_TRUE(app.gallery_entries.empty());
  EXPECT_EQ(app.gallery_total, 0u);
  // A failure clears entries, total and index together.
  EXPECT_EQ(app.gallery_index, 0u);

  // Without a playthrough the story is loaded too.
  write_gallery(folder, {"cg_gate"});
  fs::remove(folder.story_file());
  err = stderr_of([&] { refresh_gallery(app); });
  EXPECT_TRUE(err.starts_with("no se pudo abrir la galería: no se pudo leer la historia ")) << err;
  EXPECT_TRUE(app.gallery_entries.empty());
}

TEST(SetLanguage, SwitchesAndRemembersIt) {
  GameFolder folder;
  App app = playing();
  choose_at(app, kLook);  // the hall: its continue label comes from the interface texts
  const std::string english = app.scene_view->choices[0].label;
  app.dirty = false;
  // Language cell 2 is German; later cells 7, 1, 8 and 5 are Japanese, Spanish, Korean and Hindi.
  const std::string err = stderr_of([&] { set_language(app, 2); });
  EXPECT_EQ(err, "");
  EXPECT_EQ(app.localizer.language, Language::German);
  EXPECT_EQ(app.localizer.current.code, "de");
  EXPECT_EQ(app.localizer.base.code, "es");
  EXPECT_EQ(slurp(folder.settings_file()), story::settings_text(Language::German));
  EXPECT_EQ(slurp(folder.settings_file()),
            "{\n  \"format\": \"ossivane-settings\",\n  \"schema\": 1,\n  \"language\": \"de\"\n}");
  EXPECT_FALSE(fs::exists(story::temporary_path(folder.settings_file())));
  EXPECT_EQ(app.scene_view->choices[0].label, story::ui_text(app.localizer, "common.continue"));
  EXPECT_NE(app.scene_view->choices[0].label, english);
  EXPECT_TRUE(app.dirty);

  // Another language replaces the file; the fonts follow the script.
  set_language(app, 7);
  EXPECT_EQ(app.localizer.language, Language::Japanese);
  EXPECT_EQ(slurp(folder.settings_file()), story::settings_text(Language::Japanese));
  const auto ja = text::load_font_set("ja");
  // Fonts follow load_font_set for the script, or are absent on both sides when none are found.
  ASSERT_EQ(app.fonts.has_value(), ja.has_value());
  if (ja) {
    EXPECT_EQ(app.fonts->regular.bytes, ja->regular.bytes);
  }

  // Spanish takes a copy of the base catalogue.
  set_language(app, 1);
  EXPECT_EQ(app.localizer.language, Language::Spanish);
  EXPECT_EQ(app.localizer.current, app.localizer.base);
  EXPECT_EQ(slurp(folder.settings_file()), story::settings_text(Language::Spanish));
}

TEST(SetLanguage, SameLanguageOrNoCellDoesNothing) {
  GameFolder folder;
  App app = make_app();
  ASSERT_EQ(app.localizer.language, Language::English);
  // 0 is the current English cell; 11 and 400 are no cell at all.
  for (std::uint64_t position : {0u, 11u, 400u}) {
    app.dirty = false;
    const story::Localizer before = app.localizer;
    set_language(app, position);
    EXPECT_EQ(app.localizer, before) << position;
    EXPECT_FALSE(app.dirty) << position;
    EXPECT_FALSE(fs::exists(folder.settings_file())) << position;
  }
}

TEST(SetLanguage, UnwritableFolderKeepsTheSwitch) {
  GameFolder folder;
  App app = playing();
  // A plain file named blocker stands where the settings folder must be made; create_directories
  // yields the same error the message should carry.
  const fs::path blocker = folder.story_file().parent_path() / "blocker";
  spit(blocker, "a file");
  folder.process().set("OSSIVANE_SETTINGS", (blocker / "settings.json").native());
  std::error_code system;
  fs::create_directories(blocker, system);
  ASSERT_TRUE(system);
  app.dirty = false;
  const std::string err = stderr_of([&] { set_language(app, 8); });
  EXPECT_EQ(err, "no se pudo guardar el idioma ko: no se pudo crear " + blocker.string() + ": " +
                     system.message() + "\n");
  // The switch stays in memory with reloaded fonts and dirty set, and the blocker file is
  // unchanged.
  EXPECT_EQ(app.localizer.language, Language::Korean);
  EXPECT_EQ(app.localizer.current.code, "ko");
  const auto ko = text::load_font_set("ko");
  ASSERT_EQ(app.fonts.has_value(), ko.has_value());
  if (ko) {
    EXPECT_EQ(app.fonts->regular.face_index, ko->regular.face_index);
  }
  EXPECT_TRUE(app.dirty);
  EXPECT_EQ(slurp(blocker), "a file");
}

// A FIFO where the settings live is refused whole, and the line names only the cause.
TEST(SetLanguage, ASettingsFileThatIsNoRegularFileStaysAsItIs) {
  GameFolder folder;
  App app = playing();
  const fs::path fifo = folder.story_file().parent_path() / "settings.json";
  // A FIFO takes the settings path; afterwards it is still a FIFO and no temporary file remains.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  folder.process().set("OSSIVANE_SETTINGS", fifo.native());
  const std::string err = stderr_of([&] { set_language(app, 8); });
  EXPECT_EQ(err, "no se pudo guardar el idioma ko: no es un archivo normal\n");
  EXPECT_EQ(app.localizer.language, Language::Korean);
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
  EXPECT_FALSE(fs::exists(story::temporary_path(fifo)));
}

TEST(OpenOptions, CursorOnTheLanguageAndTheGalleryFresh) {
  GameFolder folder;
  App app = playing();
  set_language(app, 5);  // Hindi
  app.show_art = true;
  app.options_cursor = 12;
  app.dirty = false;
  open_options(app);
  EXPECT_EQ(app.screen, Screen::Options);
  // The cursor moves to the current language's cell, 5.
  EXPECT_EQ(app.options_cursor, 5u);
  EXPECT_FALSE(app.show_art);
  EXPECT_TRUE(app.dirty);
  EXPECT_EQ(gallery_nodes(app), (std::vector<std::string>{"start"}));
  // Fonts are loaded for each of these script keys.
  for (const char* key : {"en", "zh-Hans", "zh-Hant", "hi", "ja", "ko"}) {
    EXPECT_TRUE(app.language_fonts.contains(key)) << key;
  }
}

TEST(ResumeRows, WithoutASave) {
  GameFolder folder;
  FakeMonotonicClock clock;
  App app = make_app();
  app.choice_hover.fill(0.5f);
  clock.advance(1s);
  open_resume(app);
  EXPECT_EQ(app.screen, Screen::Resume);
  EXPECT_FALSE(app.save_exists);
  // Without a save, focus starts on row 1, the new game.
  EXPECT_EQ(app.choice_focus, 1u);
  EXPECT_EQ(app.hover_clock, clock.now());
  for (float h : app.choice_hover) EXPECT_EQ(h, 0.0f);

  // Continue cannot be taken; rows past back are nothing.
  for (std::uint64_t row : {0u, 3u, 99u}) {
    app.choice_focus = row;
    app.dirty = false;
    const auto before = observe(app);
    EXPECT_EQ(stderr_of([&] { activate_resume_choice(app); }), "");
    EXPECT_EQ(observe(app), before) << row;
  }

  // Row 2 returns to the title.
  app.choice_focus = 2;
  app.dirty = false;
  activate_resume_choice(app);
  EXPECT_EQ(app.screen, Screen::Title);
  EXPECT_TRUE(app.dirty);

  open_resume(app);
  activate_resume_choice(app);  // row 1: a new game
  EXPECT_EQ(app.screen, Screen::Play);
  EXPECT_EQ(node_of(app), "start");
  EXPECT_TRUE(app.save_exists);
}

TEST(ResumeRows, ContinueTheSavedGame) {
  GameFolder folder;
  {
    App first = playing();
    choose_at(first, kLook);
  }
  App app = make_app();
  open_resume(app);
  EXPECT_TRUE(app.save_exists);
  ASSERT_EQ(app.choice_focus, 0u);
  activate_resume_choice(app);
  EXPECT_EQ(app.screen, Screen::Play);
  EXPECT_EQ(node_of(app), "hall");
  EXPECT_FALSE(app.text_revealed);
  // The rollback stack is restored from the save.
  ASSERT_EQ(app.playthrough->rollback.size(), 1u);
  EXPECT_EQ(app.playthrough->rollback[0].node, "start");
  EXPECT_FALSE(app.status_message);

  // The restored game steps back like any other.
  rollback_step(app);
  EXPECT_EQ(node_of(app), "start");
}

TEST(ResumeRows, FailuresBecomeTheStatus) {
  GameFolder folder;
  { App first = playing(); }
  App app = make_app();
  open_resume(app);
  ASSERT_EQ(app.choice_focus, 0u);
  // The save is broken after open_resume saw it exist.
  spit(folder.continue_file(), "{\"format\"");  // broken after the screen opened
  app.dirty = false;
  std::string err = stderr_of([&] { activate_resume_choice(app); });
  const std::string corrupt = "guardado corrupto en " + folder.continue_file().string() + ": ";
  EXPECT_TRUE(err.starts_with("no se pudo abrir la partida: " + corrupt)) << err;
  ASSERT_TRUE(app.status_message);
  EXPECT_TRUE(app.status_message->starts_with(corrupt)) << *app.status_message;
  // The stderr line is the prefix plus exactly the status text.
  EXPECT_EQ("no se pudo abrir la partida: " + *app.status_message + "\n", err);
  EXPECT_FALSE(app.save_exists);
  EXPECT_TRUE(app.dirty);
  EXPECT_EQ(app.screen, Screen::Resume);
  EXPECT_FALSE(app.playthrough);

  // A new game that cannot load its story.
  fs::remove(folder.story_file());
  // Row 1 starts a new game, which now fails to load the story.
  app.choice_focus = 1;
  err = stderr_of([&] { activate_resume_choice(app); });
  const std::string unreadable = "no se pudo leer la historia " + folder.story_file().string();
  EXPECT_TRUE(err.starts_with("no se pudo abrir la partida: " + unreadable + ": ")) << err;
  EXPECT_TRUE(app.status_message->starts_with(unreadable + ": "));
  EXPECT_FALSE(app.playthrough);
}

TEST(LoadSavedGame, InstallsTheRestoredGameThroughTheApp) {
  GameFolder folder;
  {
    App first = playing();
    // The save now points at the ending.
    choose_at(first, kVault);
  }
  App app = make_app();
  ASSERT_TRUE(load_saved_game(app));
  EXPECT_EQ(app.screen, Screen::PrologueEnd);
  EXPECT_EQ(node_of(app), "cliff");
  EXPECT_EQ(gallery_nodes(app), (std::vector<std::string>{"start", "cliff"}));

  // A save that cannot be read leaves the App as it was.
  App fresh = make_app();
  fs::remove(folder.continue_file());
  fresh.dirty = false;
  const auto before = observe(fresh);
  EXPECT_FALSE(load_saved_game(fresh));
  EXPECT_EQ(observe(fresh), before);
}

TEST(RefreshSceneView, RebuildsInTheCurrentLanguageOrStaysSilent) {
  GameFolder folder;
  App app = make_app();
  // Without a playthrough there is nothing to rebuild.
  refresh_scene_view(app);  // nothing to rebuild
  EXPECT_FALSE(app.scene_view);

  app = playing();
  choose_at(app, kLook);
  // Changing the localizer directly means only the refresh can relabel the choices.
  app.localizer = *story::load_localizer(Language::Russian);
  app.choice_focus = 3;
  app.dirty = false;
  refresh_scene_view(app);
  EXPECT_EQ(app.scene_view->choices[0].label, story::ui_text(app.localizer, "common.continue"));
  // Focus returns to the first enabled choice without marking the App dirty.
  EXPECT_EQ(app.choice_focus, 0u);
  EXPECT_FALSE(app.dirty);

  // When the view cannot be rebuilt the old one stays and nothing is printed.
  app.playthrough->story.document.nodes[1].room = "torre";
  const auto view = app.scene_view;
  EXPECT_EQ(stderr_of([&] { refresh_scene_view(app); }), "");
  EXPECT_EQ(app.scene_view, view);
}

}  // namespace
}  // namespace ossivane::app
