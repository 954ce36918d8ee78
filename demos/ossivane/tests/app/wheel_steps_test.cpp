// One wheel step on each screen: the selections it moves, and the steps back and on in play.
#include "app/wheel_steps.hpp"

#include <gtest/gtest.h>

#include "input_fixture.hpp"

namespace ossivane::app {
namespace {

using game_fixture::GameFolder;
using input_fixture::fill_gallery;
using input_fixture::node_of;
using input_fixture::on_screen;
using input_fixture::playing;
using input_fixture::show_overlay;
using state::App;
using state::Screen;

// The step signs match what accumulate_wheel returns: a wheel moved up gives -1 and one moved down
// gives 1.
constexpr int kUp = -1;
constexpr int kDown = 1;

// Each row sets one screen's selection to `before`, takes one step and expects `after`. Without a
// save, the title menu passes over index 1: down from 0 lands on 2, and up from 0 wraps to 3. With
// a save, down from 0 lands on 1. The options cursor wraps between 0 and 12. A gallery of 12
// entries wraps between 0 and 11. An empty gallery keeps 0 and leaves the App clean.
TEST(TakeWheelStep, MovesTheSelectionOfEachMenu) {
  struct Row {
    const char* what;
    Screen screen;
    int overlay;  // 1 shown, 0 missing, -1 not asked
    bool save;
    // How many gallery entries fill_gallery adds before the step.
    std::size_t entries;
    std::uint64_t before;
    int step;
    std::uint64_t after;
    // The expected value of app.dirty after the step.
    bool dirty;
  };
  const Row rows[] = {
      {"overlay down", Screen::Title, 1, false, 0, 2, kDown, 0, true},
      {"overlay up", Screen::Title, 1, false, 0, 0, kUp, 2, true},
      {"menu down skips continue", Screen::Title, 0, false, 0, 0, kDown, 2, true},
      {"menu up skips continue", Screen::Title, 0, false, 0, 2, kUp, 0, true},
      {"menu up wraps", Screen::Title, 0, false, 0, 0, kUp, 3, true},
      {"menu with a save", Screen::Title, 0, true, 0, 0, kDown, 1, true},
      {"resume up from new game without a save", Screen::Resume, -1, false, 0, 1, kUp, 2, true},
      {"resume down from back without a save", Screen::Resume, -1, false, 0, 2, kDown, 1, true},
      {"resume down from back with a save", Screen::Resume, -1, true, 0, 2, kDown, 0, true},
      {"resume from past the rows", Screen::Resume, -1, true, 0, 8, kUp, 1, true},
      {"options up wraps", Screen::Options, -1, false, 0, 0, kUp, 12, true},
      {"options down wraps", Screen::Options, -1, false, 0, 12, kDown, 0, true},
      {"options down", Screen::Options, -1, false, 0, 4, kDown, 5, true},
      {"gallery down wraps", Screen::Gallery, -1, false, 12, 11, kDown, 0, true},
      {"gallery up wraps", Screen::Gallery, -1, false, 12, 0, kUp, 11, true},
      {"an empty gallery", Screen::Gallery, -1, false, 0, 0, kDown, 0, false},
  };
  for (const Row& r : rows) {
    // A fresh App for each row, so no selection or flag carries over from the row before.
    App app = on_screen(r.screen);
    if (r.overlay >= 0) show_overlay(app, r.overlay == 1);
    app.save_exists = r.save;
    fill_gallery(app, r.entries);
    // The title selection is the default, and the three other screens point at their own field.
    // Any other screen would check the title selection.
    std::uint64_t* selection = &app.title_selection;
    if (r.screen == Screen::Resume) selection = &app.choice_focus;
    if (r.screen == Screen::Options) selection = &app.options_cursor;
    if (r.screen == Screen::Gallery) selection = &app.gallery_index;
    *selection = r.before;
    take_wheel_step(app, r.step);
    EXPECT_EQ(*selection, r.after) << r.what;
    EXPECT_EQ(app.dirty, r.dirty) << r.what;
    // One wheel step never changes the screen in these rows.
    EXPECT_EQ(app.screen, r.screen) << r.what;
  }
}

// One step down first reveals the node's text and then takes its continue choice. Steps up walk
// back through the nodes visited, here start, hall, start.
TEST(TakeWheelStep, StepsBackAndOnInPlayAndBackFromTheEnd) {
  GameFolder folder;
  App app = playing();
  app.choice_focus = 0;
  choose_focused(app);  // start -> hall
  ASSERT_EQ(node_of(app), "hall");
  take_wheel_step(app, kDown);  // shows the text
  EXPECT_TRUE(app.text_revealed);
  EXPECT_EQ(node_of(app), "hall");
  take_wheel_step(app, kDown);  // takes the continue choice
  EXPECT_EQ(node_of(app), "start");
  take_wheel_step(app, kUp);
  EXPECT_EQ(node_of(app), "hall");
  take_wheel_step(app, kUp);
  EXPECT_EQ(node_of(app), "start");

  // Into the vault, the release's end; down does nothing there, up steps back.
  app.choice_focus = 2;
  // With the focus on choice 2, this choice leads from start to the PrologueEnd screen.
  choose_focused(app);
  ASSERT_EQ(app.screen, Screen::PrologueEnd);
  // The flag is cleared here, so the next check shows that a step down on PrologueEnd marks
  // nothing for repaint.
  app.dirty = false;
  take_wheel_step(app, kDown);
  EXPECT_EQ(app.screen, Screen::PrologueEnd);
  EXPECT_FALSE(app.dirty);
  // A step up leaves the end screen for play at the node it was reached from.
  take_wheel_step(app, kUp);
  EXPECT_EQ(app.screen, Screen::Play);
  EXPECT_EQ(node_of(app), "start");
}

}  // namespace
}  // namespace ossivane::app
