// The key bindings, screen by screen: where each key moves a selection, which action it runs,
// and the keys that do nothing.
#include "app/key_bindings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/event_handler.hpp"
#include "app/selection_steps.hpp"
#include "input_fixture.hpp"
#include "story/save_file.hpp"
#include "story/settings.hpp"

namespace ossivane::app {
namespace {

namespace fs = std::filesystem;
using game_fixture::GameFolder;
using game_fixture::make_app;
using game_fixture::stderr_of;
using input_fixture::fill_gallery;
using input_fixture::node_of;
using input_fixture::on_screen;
using input_fixture::playing;
using input_fixture::scene_of;
using input_fixture::show_overlay;
using platform::KeyCode;
using state::App;
using state::Screen;

// Each row gives the enabled flags of a scene, a starting focus, a step of +1 or -1, and the focus
// cycle_choice_focus must return. For example, with {false, true, true}, focus 0 and step -1, the
// search wraps back from index 0 to index 2, which is enabled, so the result is 2. With {true,
// true, false}, focus 9 and step +1, the search counts from the last index, 2, and wraps to 0.
TEST(CycleChoiceFocus, SkipsDisabledChoicesAndWraps) {
  struct Case {
    std::vector<bool> enabled;
    std::uint64_t focus;
    int step;
    std::uint64_t expected;
  };
  const Case cases[] = {
      // A disabled, B and C enabled.
      {{false, true, true}, 1, 1, 2},
      {{false, true, true}, 2, 1, 1},
      {{false, true, true}, 1, -1, 2},
      {{false, true, true}, 2, -1, 1},
      {{false, true, true}, 0, -1, 2},
      {{true, false, true}, 0, 1, 2},
      {{true, true}, 1, 1, 0},
      {{true}, 0, 1, 0},
      {{true}, 0, -1, 0},
      // A focus past the list counts from the last choice.
      {{true, true, false}, 9, 1, 0},
      // Nothing enabled: the focus stays, clamped to the last choice.
      {{false, false, false}, 1, 1, 1},
      {{false, false, false}, 7, -1, 2},
  };
  // scene_of gives the choices ids c0, c1 and so on. Here only the enabled flags and the list
  // length affect the result.
  for (const Case& c : cases) {
    const story::SceneView v = scene_of(c.enabled);
    EXPECT_EQ(cycle_choice_focus(v.choices, c.focus, c.step), c.expected)
        << "focus " << c.focus << " step " << c.step << " of " << c.enabled.size();
  }
}

// A row for keys that only move a cursor: the index before and after the key, and whether the key
// marked the frame dirty. Unbound keys expect the same index and dirty false.
struct SelectionRow {
  const char* what;
  std::uint64_t before;
  KeyCode key;
  std::uint64_t after;
  bool dirty;
};

// With the overlay picture present, the title has three entries, 0 to 2, and both arrows wrap over
// them. Left, PageDown and F5 must change nothing at all: no dirty flag, no screen change and no
// quit.
TEST(HandleKey, TitleOverlayArrowsWrapOverThreeEntries) {
  const SelectionRow rows[] = {
      {"down", 0, KeyCode::ArrowDown, 1, true},
      {"down wraps", 2, KeyCode::ArrowDown, 0, true},
      {"up wraps", 0, KeyCode::ArrowUp, 2, true},
      {"up", 2, KeyCode::ArrowUp, 1, true},
      {"left is unbound", 1, KeyCode::ArrowLeft, 1, false},
      {"page down is unbound", 1, KeyCode::PageDown, 1, false},
      {"F5 is unbound", 1, KeyCode::F5, 1, false},
  };
  for (const SelectionRow& r : rows) {
    // on_screen clears dirty, so a dirty flag after the key can only come from the key itself.
    App app = on_screen(Screen::Title);
    // The overlay's presence is what puts the title into its three-entry mode. The TitleMenu tests
    // below remove it and get four items instead.
    show_overlay(app, true);
    app.title_selection = r.before;
    handle_key(app, r.key);
    EXPECT_EQ(app.title_selection, r.after) << r.what;
    EXPECT_EQ(app.dirty, r.dirty) << r.what;
    EXPECT_EQ(app.screen, Screen::Title) << r.what;
    EXPECT_FALSE(app.quit_requested) << r.what;
  }
}

// Overlay entries: 0 opens Resume, 1 opens Options and 2 asks to quit. Selection 4 is taken modulo
// 3, which gives 1, so it opens Options. No entry starts a playthrough by itself.
TEST(HandleKey, TitleOverlayEnterOpensTheEntry) {
  struct Row {
    std::uint64_t selection;
    KeyCode key;
    Screen screen;
    bool quit;
  };
  const Row rows[] = {
      {0, KeyCode::Enter, Screen::Resume, false},
      {1, KeyCode::Space, Screen::Options, false},
      {2, KeyCode::Enter, Screen::Title, true},
      {4, KeyCode::Space, Screen::Options, false},  // taken modulo 3
  };
  for (const Row& r : rows) {
    // The scratch folder is created before make_app so that the App picks up the fixture story and
    // settings through the environment it sets. A new folder per row keeps the rows from sharing
    // files.
    GameFolder folder;
    App app = make_app();
    show_overlay(app, true);
    app.title_selection = r.selection;
    handle_key(app, r.key);
    EXPECT_EQ(app.screen, r.screen) << r.selection;
    EXPECT_EQ(app.quit_requested, r.quit) << r.selection;
    EXPECT_FALSE(app.playthrough) << r.selection;
  }
}

// Without the overlay, the title menu has four items: 0 new game, 1 continue, 2 options and 3
// quit. When save_exists is false, item 1 is skipped in both directions. Every arrow move marks
// the frame dirty, even when it skips an item.
TEST(HandleKey, TitleMenuArrowsSkipContinueWithoutASave) {
  struct Row {
    const char* what;
    bool save;
    std::uint64_t before;
    KeyCode key;
    std::uint64_t after;
  };
  const Row rows[] = {
      {"down from new game skips continue", false, 0, KeyCode::ArrowDown, 2},
      {"up from options skips continue", false, 2, KeyCode::ArrowUp, 0},
      {"up from new game wraps to quit", false, 0, KeyCode::ArrowUp, 3},
      {"down from quit wraps to new game", false, 3, KeyCode::ArrowDown, 0},
      {"with a save continue is reached", true, 0, KeyCode::ArrowDown, 1},
      {"and left again", true, 1, KeyCode::ArrowDown, 2},
      {"up onto continue", true, 2, KeyCode::ArrowUp, 1},
  };
  for (const Row& r : rows) {
    App app = on_screen(Screen::Title);
    show_overlay(app, false);
    app.save_exists = r.save;
    app.title_selection = r.before;
    handle_key(app, r.key);
    EXPECT_EQ(app.title_selection, r.after) << r.what;
    EXPECT_TRUE(app.dirty) << r.what;
  }
}

TEST(HandleKey, TitleMenuEnterRunsTheItemAndDropsItsErrors) {
  {
    // This block's folder is shared by its three Apps, so a save written by the first App is on
    // disk when the second is built.
    GameFolder folder;
    App app = make_app();
    show_overlay(app, false);
    // Continue without a save does nothing.
    app.title_selection = 1;
    // Dirty is cleared first, so the check below proves that continue without a save did not even
    // repaint.
    app.dirty = false;
    handle_key(app, KeyCode::Enter);
    EXPECT_EQ(app.screen, Screen::Title);
    EXPECT_FALSE(app.dirty);
    // New game plays the start and saves it; continue then loads that save.
    app.title_selection = 0;
    handle_key(app, KeyCode::Space);
    EXPECT_EQ(app.screen, Screen::Play);
    EXPECT_EQ(node_of(app), "start");
    // Starting a new game writes the continue save at once.
    ASSERT_TRUE(fs::exists(folder.continue_file()));

    // A second App built on the same folder finds that save at startup, so save_exists is already
    // true. Continue then loads it at the start node.
    App again = make_app();
    show_overlay(again, false);
    ASSERT_TRUE(again.save_exists);
    again.title_selection = 1;
    handle_key(again, KeyCode::Enter);
    EXPECT_EQ(again.screen, Screen::Play);
    EXPECT_EQ(node_of(again), "start");

    App third = make_app();
    show_overlay(third, false);
    third.title_selection = 2;
    handle_key(third, KeyCode::Enter);
    EXPECT_EQ(third.screen, Screen::Options);
    // Options moved the App away from the title, so the screen is put back by hand before quit
    // (item 3) is selected.
    third.screen = Screen::Title;
    third.title_selection = 3;
    handle_key(third, KeyCode::Enter);
    EXPECT_TRUE(third.quit_requested);
  }
  // A story that does not load, and a save that went missing: silent, still on the title.
  GameFolder folder;
  App app = make_app();
  show_overlay(app, false);
  // The story file is broken only after the App is built, so new game (item 0) meets an unreadable
  // story. Setting save_exists with no save file on disk makes continue (item 1) meet a missing
  // save.
  game_fixture::spit(folder.story_file(), "{");
  app.save_exists = true;
  for (std::uint64_t item : {0, 1}) {
    app.title_selection = item;
    // Both failures must stay silent on standard error and leave the App on the title with no
    // playthrough.
    const std::string err = stderr_of([&] { handle_key(app, KeyCode::Enter); });
    EXPECT_EQ(err, "") << item;
    EXPECT_EQ(app.screen, Screen::Title) << item;
    EXPECT_FALSE(app.playthrough) << item;
  }
}

// The Resume screen uses choice_focus over three rows: 0 continue, 1 new game and 2 back. Without
// a save, row 0 is never landed on. A focus past the rows, such as 9, is treated as row 2. So with
// no save, down from 9 wraps past continue to 1, and with a save, up from 9 goes to 1.
TEST(HandleKey, ResumeNeverSelectsContinueWithoutASave) {
  struct Row {
    const char* what;
    bool save;
    std::uint64_t before;
    KeyCode key;
    std::uint64_t after;
  };
  const Row rows[] = {
      {"up from new game wraps past continue", false, 1, KeyCode::ArrowUp, 2},
      {"down from back wraps past continue", false, 2, KeyCode::ArrowDown, 1},
      {"down from new game", false, 1, KeyCode::ArrowDown, 2},
      {"up from back", false, 2, KeyCode::ArrowUp, 1},
      {"a focus past the rows counts as back", false, 9, KeyCode::ArrowDown, 1},
      {"with a save down from back reaches continue", true, 2, KeyCode::ArrowDown, 0},
      {"with a save up from continue wraps to back", true, 0, KeyCode::ArrowUp, 2},
      {"with a save up from new game", true, 1, KeyCode::ArrowUp, 0},
      {"a focus past the rows goes up from back", true, 9, KeyCode::ArrowUp, 1},
  };
  for (const Row& r : rows) {
    App app = on_screen(Screen::Resume);
    app.save_exists = r.save;
    app.choice_focus = r.before;
    handle_key(app, r.key);
    EXPECT_EQ(app.choice_focus, r.after) << r.what;
    EXPECT_TRUE(app.dirty) << r.what;
  }
}

// On Resume, Enter and Space activate the focused row. Row 0 needs a save, row 2 returns to the
// title and row 1 starts a new game at the start node.
TEST(HandleKey, ResumeEnterActivatesTheRow) {
  GameFolder folder;
  App app = make_app();
  app.screen = Screen::Resume;
  // Continue without a save is not taken.
  app.choice_focus = 0;
  handle_key(app, KeyCode::Enter);
  EXPECT_EQ(app.screen, Screen::Resume);
  app.choice_focus = 2;
  handle_key(app, KeyCode::Space);
  EXPECT_EQ(app.screen, Screen::Title);
  // Back left the Resume screen, so it is restored before row 1 is tried.
  app.screen = Screen::Resume;
  app.choice_focus = 1;
  handle_key(app, KeyCode::Enter);
  EXPECT_EQ(app.screen, Screen::Play);
  EXPECT_EQ(node_of(app), "start");
}

// The options cursor covers grid cells 0 to 10, the gallery button (11) and the back button (12).
// Cells 0 to 5 form the first column and 6 to 10 the second, where cell i sits beside cell i + 6.
// Right from 4 goes to 10. Right from 5 would land on 11, which is not a grid cell, so the cursor
// stays. Left from 9 goes to 3, and left within the first column goes to 0. Up and down run
// through all 13 positions and wrap.
TEST(HandleKey, OptionsWalkTheGridAndTheButtons) {
  const SelectionRow rows[] = {
      {"left from the first column goes to the first cell", 3, KeyCode::ArrowLeft, 0, true},
      {"left from the second column", 9, KeyCode::ArrowLeft, 3, true},
      {"left from the grid's last cell", 10, KeyCode::ArrowLeft, 4, true},
      {"left on the gallery button does nothing", 11, KeyCode::ArrowLeft, 11, false},
      {"left on the back button does nothing", 12, KeyCode::ArrowLeft, 12, false},
      {"right into the second column", 0, KeyCode::ArrowRight, 6, true},
      {"right from the fifth cell", 4, KeyCode::ArrowRight, 10, true},
      {"right from the sixth cell has no neighbour", 5, KeyCode::ArrowRight, 5, false},
      {"right from the second column does nothing", 6, KeyCode::ArrowRight, 6, false},
      {"up from the first cell wraps to back", 0, KeyCode::ArrowUp, 12, true},
      {"down from back wraps to the first cell", 12, KeyCode::ArrowDown, 0, true},
      {"down onto the gallery button", 10, KeyCode::ArrowDown, 11, true},
      {"page down is unbound", 4, KeyCode::PageDown, 4, false},
  };
  for (const SelectionRow& r : rows) {
    App app = on_screen(Screen::Options);
    app.options_cursor = r.before;
    handle_key(app, r.key);
    EXPECT_EQ(app.options_cursor, r.after) << r.what;
    EXPECT_EQ(app.dirty, r.dirty) << r.what;
    EXPECT_EQ(app.screen, Screen::Options) << r.what;
  }
}

TEST(HandleKey, OptionsEnterSetsTheLanguageOpensTheGalleryOrGoesBack) {
  GameFolder folder;
  App app = make_app();
  app.screen = Screen::Options;
  // Choosing a language updates the localizer at once and is written to the fixture's own settings
  // file.
  app.options_cursor = 2;  // Deutsch
  handle_key(app, KeyCode::Enter);
  EXPECT_EQ(app.localizer.language, story::Language::German);
  EXPECT_EQ(app.screen, Screen::Options);
  EXPECT_NE(game_fixture::slurp(folder.settings_file()).find("\"de\""), std::string::npos);

  app.options_cursor = 11;
  // A stale gallery index and art view are set first, so the asserts below prove that opening the
  // gallery resets both. The gallery also records Options as the screen to return to.
  app.gallery_index = 5;
  app.show_art = true;
  handle_key(app, KeyCode::Space);
  EXPECT_EQ(app.screen, Screen::Gallery);
  EXPECT_EQ(app.return_screen, Screen::Options);
  EXPECT_EQ(app.gallery_index, 0u);  // no entries unlocked yet
  EXPECT_FALSE(app.show_art);

  app.screen = Screen::Options;
  // Cursor 12 is the back button, which leads to the title.
  app.options_cursor = 12;
  handle_key(app, KeyCode::Enter);
  EXPECT_EQ(app.screen, Screen::Title);
}

// PageDown, ArrowDown and ArrowRight step forward through the gallery, and PageUp, ArrowUp and
// ArrowLeft step back, all wrapping over the entry count. With one entry the index stays 0 but the
// frame is still marked dirty. With no entries the keys do nothing at all.
TEST(HandleKey, GalleryPagesThroughTheEntries) {
  struct Row {
    const char* what;
    std::size_t entries;
    std::uint64_t before;
    KeyCode key;
    std::uint64_t after;
    bool dirty;
  };
  const Row rows[] = {
      {"page down", 12, 9, KeyCode::PageDown, 10, true},
      {"arrow down wraps", 12, 11, KeyCode::ArrowDown, 0, true},
      {"arrow right", 12, 7, KeyCode::ArrowRight, 8, true},
      {"page up wraps from the first", 12, 0, KeyCode::PageUp, 11, true},
      {"arrow up", 12, 8, KeyCode::ArrowUp, 7, true},
      {"arrow left wraps", 12, 0, KeyCode::ArrowLeft, 11, true},
      {"enter is unbound", 12, 3, KeyCode::Enter, 3, false},
      {"one entry stays", 1, 0, KeyCode::PageDown, 0, true},
      {"no entries: nothing", 0, 0, KeyCode::PageDown, 0, false},
      {"no entries: nothing up", 0, 0, KeyCode::ArrowUp, 0, false},
  };
  for (const Row& r : rows) {
    App app = on_screen(Screen::Gallery);
    fill_gallery(app, r.entries);
    app.gallery_index = r.before;
    handle_key(app, r.key);
    EXPECT_EQ(app.gallery_index, r.after) << r.what;
    EXPECT_EQ(app.dirty, r.dirty) << r.what;
    EXPECT_EQ(app.screen, Screen::Gallery) << r.what;
  }
}

// While the play text is still being revealed, each of these keys, including an unbound one, only
// finishes the reveal and marks the frame dirty.
TEST(HandleKey, PlayWhileRevealingOnlyShowsTheText) {
  for (KeyCode key : {KeyCode::Enter, KeyCode::Space, KeyCode::ArrowDown, KeyCode::ArrowUp,
                      KeyCode::ArrowLeft, KeyCode::Other}) {
    GameFolder folder;
    App app = playing();
    app.text_revealed = false;
    const auto before = game_fixture::observe(app);
    handle_key(app, key);
    EXPECT_TRUE(app.text_revealed) << int(key);
    EXPECT_TRUE(app.dirty);
    // Undoing just those two fields lets observe prove that nothing else changed: not the screen,
    // state, rollback, view, status, focus or save flag.
    app.text_revealed = false;
    app.dirty = false;
    EXPECT_EQ(game_fixture::observe(app), before) << int(key);
  }
  // The save, load and step keys work while the text is being revealed.
  GameFolder folder;
  App app = playing();
  app.choice_focus = 0;
  choose_focused(app);  // start -> hall, typewriter running
  ASSERT_EQ(node_of(app), "hall");
  ASSERT_FALSE(app.text_revealed);
  // The save is removed first, so its reappearance proves that F5 wrote it.
  fs::remove(folder.continue_file());
  handle_key(app, KeyCode::F5);
  EXPECT_TRUE(fs::exists(folder.continue_file()));
  // Saving does not finish the reveal.
  EXPECT_FALSE(app.text_revealed);
  // PageUp steps back through the rollback to the previous node.
  handle_key(app, KeyCode::PageUp);
  EXPECT_EQ(node_of(app), "start");
  app.choice_focus = 0;
  choose_focused(app);
  ASSERT_FALSE(app.text_revealed);
  handle_key(app, KeyCode::PageDown);  // reveals the text first
  EXPECT_EQ(node_of(app), "hall");
  EXPECT_TRUE(app.text_revealed);
  handle_key(app, KeyCode::PageDown);  // then takes the continue choice
  EXPECT_EQ(node_of(app), "start");
}

TEST(HandleKey, PlayArrowsCycleEnabledChoicesAndEnterTakesTheFocused) {
  GameFolder folder;
  App app = playing();
  // The start: look, door (disabled), vault, blind (disabled).
  ASSERT_EQ(app.scene_view->choices.size(), 4u);
  EXPECT_EQ(app.choice_focus, 0u);
  // From look (0), down skips the disabled door and lands on vault (2). A second down skips the
  // disabled blind and wraps to 0. Up walks the same cycle in reverse.
  handle_key(app, KeyCode::ArrowDown);
  EXPECT_EQ(app.choice_focus, 2u);
  EXPECT_TRUE(app.dirty);
  handle_key(app, KeyCode::ArrowDown);
  EXPECT_EQ(app.choice_focus, 0u);
  handle_key(app, KeyCode::ArrowUp);
  EXPECT_EQ(app.choice_focus, 2u);
  handle_key(app, KeyCode::ArrowUp);
  EXPECT_EQ(app.choice_focus, 0u);
  // Unbound keys leave the scene alone.
  app.dirty = false;
  const auto before = game_fixture::observe(app);
  handle_key(app, KeyCode::ArrowRight);
  handle_key(app, KeyCode::Other);
  EXPECT_EQ(game_fixture::observe(app), before);

  // Enter takes the focused look choice, which leads to the hall.
  handle_key(app, KeyCode::Enter);
  EXPECT_EQ(node_of(app), "hall");
  // Without choices only the reveal is left to do.
  app.text_revealed = true;
  app.scene_view->choices.clear();
  app.dirty = false;
  handle_key(app, KeyCode::Enter);
  handle_key(app, KeyCode::ArrowDown);
  // With the text already shown and no choices, neither Enter nor ArrowDown has anything to do, so
  // the frame stays clean.
  EXPECT_FALSE(app.dirty);
}

TEST(HandleKey, SaveKeyWritesTheSaveOrShowsWhyNot) {
  GameFolder folder;
  // Without a playthrough only the frame is repainted.
  App idle = make_app();
  idle.screen = Screen::Play;
  idle.dirty = false;
  EXPECT_EQ(stderr_of([&] { handle_key(idle, KeyCode::F5); }), "");
  EXPECT_TRUE(idle.dirty);
  EXPECT_FALSE(fs::exists(folder.continue_file()));

  App app = playing();
  // A stale status line and a false save_exists are set first, so the asserts below prove that a
  // successful save clears the line and sets the flag.
  app.status_message = "viejo";
  app.save_exists = false;
  fs::remove(folder.continue_file());
  EXPECT_EQ(stderr_of([&] { handle_key(app, KeyCode::F5); }), "");
  // The file written must parse as a save whose state equals the live playthrough state.
  const auto save = story::read_save_file(game_fixture::slurp(folder.continue_file()));
  ASSERT_TRUE(save);
  EXPECT_EQ(save->state, app.playthrough->state);
  EXPECT_FALSE(app.status_message);
  EXPECT_TRUE(app.save_exists);
  EXPECT_TRUE(app.dirty);

  // A folder where the save goes: the write fails and the footer says why.
  fs::remove(folder.continue_file());
  // A directory where the save file should be makes the write fail.
  fs::create_directories(folder.continue_file());
  app.dirty = false;
  const std::string err = stderr_of([&] { handle_key(app, KeyCode::F5); });
  ASSERT_TRUE(app.status_message);
  // The same message goes both to the footer and to standard error, prefixed and on one line. It
  // names continue.json, and the directory is left where it was.
  EXPECT_EQ(err, "no se pudo guardar: " + *app.status_message + "\n");
  EXPECT_NE(app.status_message->find("continue.json"), std::string::npos);
  EXPECT_TRUE(app.dirty);
  EXPECT_TRUE(fs::is_directory(folder.continue_file()));
}

TEST(HandleKey, LoadKeyRestoresTheSaveOrKeepsPlaying) {
  GameFolder folder;
  App app = playing();
  handle_key(app, KeyCode::F5);  // saved at the start
  const std::string saved = game_fixture::slurp(folder.continue_file());
  // Taking look moves to the hall, and the autosave overwrites the file that F5 wrote.
  handle_key(app, KeyCode::Enter);
  ASSERT_EQ(node_of(app), "hall");
  game_fixture::spit(folder.continue_file(), saved);  // the autosave moved on; put it back
  EXPECT_EQ(stderr_of([&] { handle_key(app, KeyCode::F9); }), "");
  EXPECT_EQ(node_of(app), "start");
  EXPECT_EQ(app.screen, Screen::Play);

  // No save to load: one line, and the game goes on as it was.
  fs::remove(folder.continue_file());
  app.dirty = false;
  const auto before = game_fixture::observe(app);
  const std::string err = stderr_of([&] { handle_key(app, KeyCode::F9); });
  EXPECT_TRUE(err.starts_with("no se pudo cargar: ")) << err;
  // A failed load prints exactly one line and leaves every observed part of the App as it was.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(game_fixture::observe(app), before);
}

// On the prologue's end screen, ArrowDown and F5 do nothing, not even a repaint. Space opens the
// gallery, which records PrologueEnd as its return screen.
TEST(HandleKey, PrologueEndEnterOpensTheGalleryThatReturnsThere) {
  GameFolder folder;
  App app = make_app();
  app.screen = Screen::PrologueEnd;
  app.dirty = false;
  handle_key(app, KeyCode::ArrowDown);
  handle_key(app, KeyCode::F5);
  EXPECT_EQ(app.screen, Screen::PrologueEnd);
  EXPECT_FALSE(app.dirty);
  handle_key(app, KeyCode::Space);
  EXPECT_EQ(app.screen, Screen::Gallery);
  EXPECT_EQ(app.return_screen, Screen::PrologueEnd);
  EXPECT_TRUE(app.dirty);
}

// A loop control that only records exit() and fails every window creation, so handle_event can be
// driven without a real window.
struct NoWindowLoop final : platform::LoopControl {
  bool exited = false;
  void set_control_flow(platform::ControlFlow) override {}
  void request_redraw() override {}
  void exit() override { exited = true; }
  common::Result<std::shared_ptr<platform::GameWindow>> create_window(
      const platform::WindowAttributes&) override {
    return common::fail("no window in this test");
  }
};

// On each screen, the first R input asks for both a restart and a quit. A second R input arrives
// before the idle point, and then AboutToWait runs the start hook exactly once and calls exit on
// the loop. The screen itself is left unchanged.
TEST(HandleKey, RestartKeyTwiceBeforeTheIdlePointStartsOneInstance) {
  for (Screen screen : {Screen::Title, Screen::Play, Screen::Gallery}) {
    App app = on_screen(screen);
    app.text_revealed = false;
    int starts = 0;
    EventHooks hooks;
    hooks.key = handle_key;
    // The hook counts its calls and reports success with an empty Status.
    hooks.start_new_instance = [&]() -> common::Status {
      ++starts;
      return {};
    };
    NoWindowLoop loop;
    const platform::KeyInput r{KeyCode::KeyR, true, false};
    ASSERT_TRUE(handle_event(app, r, loop, hooks));
    EXPECT_TRUE(app.restart_requested);
    EXPECT_TRUE(app.quit_requested);
    EXPECT_FALSE(app.text_revealed);  // KeyR is not a key that shows the text
    ASSERT_TRUE(handle_event(app, r, loop, hooks));
    ASSERT_TRUE(handle_event(app, platform::AboutToWait{}, loop, hooks));
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(loop.exited);
    EXPECT_EQ(app.screen, screen);
  }
  // A restart already asked for is not asked again, even once the quit was taken back.
  App app = on_screen(Screen::Options);
  app.restart_requested = true;
  handle_key(app, KeyCode::KeyR);
  // Because restart_requested is already set, KeyR does nothing, so quit_requested stays false.
  EXPECT_FALSE(app.quit_requested);
}

}  // namespace
}  // namespace ossivane::app
