// The click router, screen by screen: boxes hit at their edges and just past them, the rows
// that take no part, and -1, -1 hitting nothing anywhere.
#include "app/click_routing.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_fixture.hpp"
#include "screens/gallery_geometry.hpp"
#include "screens/options_screen.hpp"
#include "screens/play_geometry.hpp"
#include "screens/prologue_end_geometry.hpp"
#include "screens/resume_screen.hpp"
#include "screens/title_hot_regions.hpp"
#include "screens/title_menu.hpp"

namespace ossivane::app {
namespace {

using common::Rect;
using game_fixture::GameFolder;
using game_fixture::make_app;
using input_fixture::fill_gallery;
using input_fixture::node_of;
using input_fixture::on_screen;
using input_fixture::playing;
using input_fixture::show_overlay;
using state::App;
using state::Screen;

// A click position in canvas pixels, in the same signed type as the rectangles' corners, so that
// the -1, -1 click and points left of or above a box can be written.
struct Point {
  std::int32_t x, y;
};
// Integer halves round down for these sizes, so the options box {184, 350, 492, 60} gives the
// point 430, 380.
Point centre(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
// One past the last column and row by the usual reckoning, yet the tables below expect a hit
// there, so the router counts a box's right and bottom edges as inside it.
Point bottom_right(const Rect& r) { return {r.x + r.width, r.y + r.height}; }

// Six screens, each with and without the title overlay, with a save, three gallery entries and
// every cursor moved off zero, so a stray change anywhere would show.
TEST(HandleClick, OffTheCanvasHitsNothingOnAnyScreen) {
  for (Screen screen : {Screen::Title, Screen::Resume, Screen::Options, Screen::Gallery,
                        Screen::Play, Screen::PrologueEnd}) {
    for (bool overlay : {true, false}) {
      GameFolder folder;
      App app = playing();
      show_overlay(app, overlay);
      app.screen = screen;
      app.save_exists = true;
      fill_gallery(app, 3);
      // The chained assignment puts 1 in all three cursors; the check after the click then expects
      // 1 + 1 + 1 = 3.
      app.title_selection = app.options_cursor = app.gallery_index = 1;
      const auto before = game_fixture::observe(app);
      handle_click(app, -1, -1);
      // observe gives a comparable picture of the whole app state; equal before and after means
      // the click changed nothing at all.
      EXPECT_EQ(game_fixture::observe(app), before) << int(screen) << " overlay " << overlay;
      EXPECT_EQ(app.title_selection + app.options_cursor + app.gallery_index, 3u);
      EXPECT_FALSE(app.quit_requested);
    }
  }
}

TEST(HandleClick, TitleOverlayRegionsOpenTheirEntries) {
  const screens::TitleRegions regions = screens::title_hot_regions(705, 1050);
  struct Row {
    const char* what;
    Point at;
    std::uint64_t selection;
    Screen screen;
    bool quit;
  };
  // The selection starts at 1, so a row expecting 1 is a miss; quit stays on the title and only
  // raises the quit flag; regions[1]'s top left corner lies inside regions[0] too, and region 0
  // takes it.
  const Row rows[] = {
      {"resume", centre(regions[0]), 0, Screen::Resume, false},
      {"options", centre(regions[1]), 1, Screen::Options, false},
      {"quit", centre(regions[2]), 2, Screen::Title, true},
      {"quit's far corner", bottom_right(regions[2]), 2, Screen::Title, true},
      {"where two regions overlap the first wins", {regions[1].x, regions[1].y}, 0, Screen::Resume,
       false},
      {"left of the regions", {regions[0].x - 1, regions[0].y + 10}, 1, Screen::Title, false},
      {"below the last", {regions[2].x, bottom_right(regions[2]).y + 1}, 1, Screen::Title, false},
  };
  // A fresh folder and app for each row keep one row's screen change or quit flag from reaching
  // the next.
  for (const Row& r : rows) {
    GameFolder folder;
    App app = make_app();
    show_overlay(app, true);
    app.title_selection = 1;
    handle_click(app, r.at.x, r.at.y);
    EXPECT_EQ(app.screen, r.screen) << r.what;
    EXPECT_EQ(app.title_selection, r.selection) << r.what;
    EXPECT_EQ(app.quit_requested, r.quit) << r.what;
  }
}

TEST(HandleClick, TitleMenuRowsCountOnlyWhenEnabled) {
  const screens::TitleMenuRows rows = screens::title_menu_rows(
      screens::title_menu_box(on_screen(Screen::Title).style_sheet));
  struct Row {
    const char* what;
    bool save;
    Point at;
    std::uint64_t selection;
    Screen screen;
    bool quit;
  };
  // Selection starts at 3 and no save exists, so continue is disabled; a click on it or in a gap
  // leaves 3, and a gap is one pixel past a row's inclusive bottom edge.
  const Row table[] = {
      {"new game", false, centre(rows[0]), 0, Screen::Play, false},
      {"new game at its top left corner", false, {rows[0].x, rows[0].y}, 0, Screen::Play, false},
      {"continue without a save is disabled", false, centre(rows[1]), 3, Screen::Title, false},
      {"options", false, centre(rows[2]), 2, Screen::Options, false},
      {"quit at its bottom right corner", false, bottom_right(rows[3]), 3, Screen::Title, true},
      {"in the gap between two rows", false, {rows[2].x, bottom_right(rows[2]).y + 1}, 3,
       Screen::Title, false},
      {"right of the rows", false, {bottom_right(rows[0]).x + 1, rows[0].y}, 3, Screen::Title,
       false},
  };
  for (const Row& r : table) {
    GameFolder folder;
    App app = make_app();
    show_overlay(app, false);
    app.save_exists = r.save;
    app.title_selection = 3;
    handle_click(app, r.at.x, r.at.y);
    EXPECT_EQ(app.screen, r.screen) << r.what;
    EXPECT_EQ(app.title_selection, r.selection) << r.what;
    EXPECT_EQ(app.quit_requested, r.quit) << r.what;
  }
  // With a save continue loads it.
  GameFolder folder;
  // The first app's new game leaves a save in the shared folder, which the second app, made after
  // it, finds at start.
  App first = make_app();
  ASSERT_TRUE(start_new_game(first));
  App app = make_app();
  show_overlay(app, false);
  ASSERT_TRUE(app.save_exists);
  handle_click(app, centre(rows[1]).x, centre(rows[1]).y);
  EXPECT_EQ(app.screen, Screen::Play);
  // Continue takes the row's index 1 as the selection and loads the saved node.
  EXPECT_EQ(app.title_selection, 1u);
  EXPECT_EQ(node_of(app), "start");
}

TEST(HandleClick, ResumeRowsWithoutASaveSkipContinue) {
  const screens::ResumeRows rows =
      screens::resume_rows(screens::resume_rows_box(on_screen(Screen::Resume).style_sheet));
  struct Row {
    const char* what;
    Point at;
    std::uint64_t focus;
    Screen screen;
  };
  // Focus starts at 9 as a marker: a row that expects 9 changed nothing. Without a save, row 0
  // belongs to no entry.
  const Row table[] = {
      {"continue is not there without a save", centre(rows[0]), 9, Screen::Resume},
      {"new game", centre(rows[1]), 1, Screen::Play},
      {"back at its bottom right corner", bottom_right(rows[2]), 2, Screen::Title},
      {"just below back", {rows[2].x, bottom_right(rows[2]).y + 1}, 9, Screen::Resume},
  };
  for (const Row& r : table) {
    GameFolder folder;
    App app = make_app();
    app.screen = Screen::Resume;
    app.choice_focus = 9;
    handle_click(app, r.at.x, r.at.y);
    EXPECT_EQ(app.screen, r.screen) << r.what;
    // A click that starts a game is not checked for focus, so the table's 1 for new game is never
    // compared.
    if (r.screen != Screen::Play) {
      EXPECT_EQ(app.choice_focus, r.focus) << r.what;
    }
  }
}

TEST(HandleClick, OptionsCellsAndButtons) {
  struct Row {
    const char* what;
    Point at;
    std::uint64_t cursor;
    Screen screen;
    story::Language language;
  };
  using story::Language;
  // Cells are 60 pixels tall, one every 74 from y 350, so the first ends at 410 inclusive and 411
  // to 423 is a gap; 350 + 2 * 74 + 30 is the middle of the third cell. The second column's first
  // cell is index 6, and its sixth row has no cell.
  const Row table[] = {
      {"the first cell's top left corner, English", {184, 350}, 0, Screen::Options,
       Language::English},
      {"the second cell's bottom right corner, Español", {676, 484}, 1, Screen::Options,
       Language::Spanish},
      {"just right of it", {677, 380}, 7, Screen::Options, Language::English},
      {"between two rows", {300, 411}, 7, Screen::Options, Language::English},
      {"Deutsch", {300, 350 + 2 * 74 + 30}, 2, Screen::Options, Language::German},
      {"the second column's first cell, Русский", {704, 350}, 6, Screen::Options,
       Language::Russian},
      {"the empty sixth row of the second column", {900, 350 + 5 * 74 + 30}, 7, Screen::Options,
       Language::English},
      {"the gallery button", {1308, 608}, 11, Screen::Gallery, Language::English},
      {"the back button", {1728, 800}, 12, Screen::Title, Language::English},
      {"just above the back button", {1500, 731}, 7, Screen::Options, Language::English},
  };
  // The cursor starts at 7 and the language at English; a miss leaves both, and only a language
  // cell changes the language.
  for (const Row& r : table) {
    GameFolder folder;
    App app = make_app();
    ASSERT_EQ(app.localizer.language, Language::English);
    app.screen = Screen::Options;
    app.options_cursor = 7;
    handle_click(app, r.at.x, r.at.y);
    EXPECT_EQ(app.options_cursor, r.cursor) << r.what;
    EXPECT_EQ(app.screen, r.screen) << r.what;
    EXPECT_EQ(app.localizer.language, r.language) << r.what;
    // Opening the gallery from here records Options as the screen to return to.
    if (r.screen == Screen::Gallery) {
      EXPECT_EQ(app.return_screen, Screen::Options) << r.what;
    }
  }
  // The boxes are the painter's own.
  EXPECT_EQ(screens::options_box(0), (Rect{184, 350, 492, 60}));
  EXPECT_EQ(screens::options_box(12), (Rect{1308, 732, 420, 68}));
}

TEST(HandleClick, GalleryRowsPagingAndBack) {
  struct Row {
    const char* what;
    std::size_t entries;
    std::uint64_t before;
    Point at;
    std::uint64_t after;
    Screen screen;
  };
  // Rows are 60 tall, one every 73 from y 258. With 12 entries and index 9 the page holds entries
  // 8 to 11, so its fifth row holds 12, which does not exist. Index 2 gives the first page, where
  // row 5 is entry 5. Previous and next wrap around the entry count, and back returns to the
  // recorded screen with the index kept.
  const Row table[] = {
      {"the page of 9 starts at 8", 12, 9, {68, 258}, 8, Screen::Gallery},
      {"its fourth row is entry 11", 12, 9, {500, 258 + 3 * 73 + 60}, 11, Screen::Gallery},
      {"its fifth row holds no entry", 12, 9, {68, 550}, 9, Screen::Gallery},
      {"between two rows", 12, 2, {100, 319}, 2, Screen::Gallery},
      {"a row of the first page", 12, 2, {300, 258 + 5 * 73}, 5, Screen::Gallery},
      {"previous wraps from the first", 12, 0, {1370, 914}, 11, Screen::Gallery},
      {"previous", 12, 5, {1575, 972}, 4, Screen::Gallery},
      {"next wraps from the last", 12, 11, {1840, 972}, 0, Screen::Gallery},
      {"next", 12, 3, {1590, 914}, 4, Screen::Gallery},
      {"between previous and next", 12, 3, {1582, 940}, 3, Screen::Gallery},
      {"no entries: the rows are empty", 0, 0, {68, 258}, 0, Screen::Gallery},
      {"no entries: nor paging", 0, 0, {1600, 940}, 0, Screen::Gallery},
      {"back", 12, 3, {68, 878}, 3, Screen::PrologueEnd},
      {"back at its far corner", 12, 3, {500, 944}, 3, Screen::PrologueEnd},
      {"back without entries", 0, 0, {200, 900}, 0, Screen::PrologueEnd},
      {"just below back", 12, 3, {200, 945}, 3, Screen::Gallery},
  };
  // No GameFolder here: the gallery rows, paging and back are expected to need no player files.
  for (const Row& r : table) {
    App app = on_screen(Screen::Gallery);
    app.return_screen = Screen::PrologueEnd;
    app.show_art = true;
    fill_gallery(app, r.entries);
    app.gallery_index = r.before;
    handle_click(app, r.at.x, r.at.y);
    EXPECT_EQ(app.gallery_index, r.after) << r.what;
    EXPECT_EQ(app.screen, r.screen) << r.what;
    // The app must be marked dirty exactly when the index or the screen changed, and no more.
    const bool changed = r.after != r.before || r.screen != Screen::Gallery;
    EXPECT_EQ(app.dirty, changed) << r.what;
    // Leaving the gallery clears show_art; staying keeps it set.
    EXPECT_EQ(app.show_art, r.screen == Screen::Gallery) << r.what;
  }
  // The router's page is the painter's page.
  EXPECT_EQ(screens::gallery_row_box(4), (Rect{68, 550, 432, 60}));
  // Index 9 of 12 entries gives the page from 8 up to 12, the same page the router used for row 0
  // above.
  EXPECT_EQ(screens::gallery_page(9, 12), (screens::GalleryPage{8, 12}));
}

TEST(HandleClick, PlayContinueZoneEdges) {
  GameFolder folder;
  App app = playing();
  app.choice_focus = 0;
  // Hall has only a continue, so a click in the continue zone goes on; in this story it leads back
  // to start.
  choose_focused(app);  // start -> hall, which only goes on
  ASSERT_EQ(node_of(app), "hall");
  ASSERT_FALSE(app.text_revealed);
  const ui::LayoutBox panel = screens::dialogue_panel_box(app.style_sheet);

  // While the text is revealed a click anywhere, off the canvas too, only shows it whole.
  handle_click(app, -1, -1);
  EXPECT_TRUE(app.text_revealed);
  EXPECT_EQ(node_of(app), "hall");

  // The misses run with the text already revealed, so a hit here would go on; one pixel further
  // out than each hit below, they put the continue zone at the panel grown by 72 pixels on each
  // side and 34 above and below, edges included.
  const Point misses[] = {
      {panel.x - 73, panel.y},
      {panel.x + panel.width + 73, panel.y},
      {panel.x, panel.y - 35},
      {panel.x, panel.y + panel.height + 35},
      {100, 100},
  };
  for (const Point& p : misses) {
    handle_click(app, p.x, p.y);
    EXPECT_EQ(node_of(app), "hall") << p.x << "," << p.y;
  }
  const Point hits[] = {
      {panel.x - 72, panel.y + 10},
      {panel.x + panel.width + 72, panel.y + panel.height + 34},
      {panel.x + 10, panel.y - 34},
  };
  for (const Point& p : hits) {
    // Revealed first, so the click goes on rather than only completing the text.
    app.text_revealed = true;
    handle_click(app, p.x, p.y);
    EXPECT_EQ(node_of(app), "start") << p.x << "," << p.y;
    // Back to hall for the next hit point.
    app.choice_focus = 0;
    choose_focused(app);
    ASSERT_EQ(node_of(app), "hall");
  }
}

TEST(HandleClick, PlayChoiceRowsTakeOnlyEnabledChoices) {
  GameFolder folder;
  App app = playing();
  // The start: look, door (disabled), vault, blind (disabled).
  const std::vector<Rect> rows = screens::story_choice_rows(app.style_sheet, 4);
  // The continue zone means nothing while there are choices.
  const ui::LayoutBox panel = screens::dialogue_panel_box(app.style_sheet);
  // The continue zone's bottom edge, which a node without choices would take.
  handle_click(app, panel.x, panel.y + panel.height);
  EXPECT_EQ(node_of(app), "start");
  // Rows 1 and 3 are disabled: a click there neither chooses nor moves the focus from 0.
  for (std::size_t disabled : {1, 3}) {
    const Point p = centre(rows[disabled]);
    handle_click(app, p.x, p.y);
    EXPECT_EQ(node_of(app), "start") << disabled;
    EXPECT_EQ(app.choice_focus, 0u) << disabled;
  }
  const Point vault = bottom_right(rows[2]);
  handle_click(app, vault.x, vault.y);
  EXPECT_EQ(app.screen, Screen::PrologueEnd);  // the vault is entered as the release's end

  // A fresh playthrough, since the first has left the story; a row's top left corner is a hit.
  App again = playing();
  const Point look = {rows[0].x, rows[0].y};
  handle_click(again, look.x, look.y);
  EXPECT_EQ(node_of(again), "hall");
}

TEST(HandleClick, PrologueEndButtons) {
  struct Row {
    const char* what;
    Point at;
    Screen screen;
  };
  // The gallery button spans 558 to 940 and the title button 980 to 1362, both from y 782 to 854
  // with the edges inside, so 960 falls between them and y 855 falls below both.
  const Row table[] = {
      {"gallery", {558, 782}, Screen::Gallery},
      {"gallery's far corner", {940, 854}, Screen::Gallery},
      {"between the buttons", {960, 800}, Screen::PrologueEnd},
      {"title", {980, 782}, Screen::Title},
      {"title's far corner", {1362, 854}, Screen::Title},
      {"below the title button", {1362, 855}, Screen::PrologueEnd},
  };
  for (const Row& r : table) {
    GameFolder folder;
    App app = make_app();
    app.screen = Screen::PrologueEnd;
    handle_click(app, r.at.x, r.at.y);
    EXPECT_EQ(app.screen, r.screen) << r.what;
    // Opening the gallery from here records PrologueEnd as the screen Escape returns to.
    if (r.screen == Screen::Gallery) {
      EXPECT_EQ(app.return_screen, Screen::PrologueEnd) << r.what;
    }
  }
  // The router's button rectangles, pinned to the values the painted buttons use.
  EXPECT_EQ(screens::kEndGalleryButton, (Rect{558, 782, 382, 72}));
  EXPECT_EQ(screens::kEndTitleButton, (Rect{980, 782, 382, 72}));
}

}  // namespace
}  // namespace ossivane::app
