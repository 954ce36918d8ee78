/*
 * Tests the play screen's layout helpers against fixed rectangles. They cover where story choice
 * rows stack for a style sheet, which row a pointer hits, the continue zone around the dialogue
 * panel, and when a scene offers only the continue choice. Sheets come from the embedded menu
 * style, an empty sheet of defaults, or small rule strings parsed by sheet_of. Rectangles count
 * both far edges as inside: a row at x 340, width 1240 is hit at x 1580 and missed at 1581.
 */
#include "screens/play_geometry.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ossivane::screens {
namespace {

using common::Rect;
using story::SceneChoice;

ui::StyleSheet sheet_of(const std::string& text) { return ui::parse_menu_style(text); }

// One choice per flag, with ids c0, c1 and so on, the same label, no reason, and enabled as given.
std::vector<SceneChoice> choices(std::vector<bool> enabled) {
  std::vector<SceneChoice> out;
  for (std::size_t k = 0; k < enabled.size(); ++k) {
    out.push_back({fmt::format("c{}", k), "Choice", std::nullopt, enabled[k]});
  }
  return out;
}

TEST(StoryChoiceRows, StackUpwardFromAboveThePlateAndPanel) {
  const ui::StyleSheet embedded = ui::load_menu_style();
  const ui::StyleSheet empty;
  struct Case {
    const char* what;
    const ui::StyleSheet* sheet;
    std::size_t count;
    std::vector<Rect> rows;
  };
  // Embedded rows sit 104 apart with height 92, leaving a 12 px gap; default rows sit 120 apart
  // with height 108. Fewer rows keep the bottom row in place, so a single row lands where the last
  // of three would.
  const Case cases[] = {
      {"embedded, three", &embedded, 3,
       {{340, 448, 1240, 92}, {340, 552, 1240, 92}, {340, 656, 1240, 92}}},
      {"embedded, one", &embedded, 1, {{340, 656, 1240, 92}}},
      {"defaults, three", &empty, 3,
       {{300, 278, 1320, 108}, {300, 398, 1320, 108}, {300, 518, 1320, 108}}},
      {"defaults, one", &empty, 1, {{300, 518, 1320, 108}}},
      {"none", &embedded, 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(story_choice_rows(*c.sheet, c.count), c.rows) << c.what;

  // The higher of the two bottoms wins, and the list's own y never counts.
  const ui::StyleSheet low_panel =
      sheet_of(".dialogue-panel { y: 500; } .story-choices { y: 900; }");
  // Raising the panel to y 500 lifts the single default row from 518 to 326, while the list's own
  // y of 900 has no effect.
  EXPECT_EQ(story_choice_rows(low_panel, 1), (std::vector<Rect>{{300, 326, 1320, 108}}));
}

TEST(StoryChoiceRows, HitTestIncludesEdgesSkipsDisabledAndTakesTheLowestIndex) {
  const ui::StyleSheet embedded = ui::load_menu_style();
  // A gap of -50 with height 108 puts rows 58 apart, so two rows overlap by 50 px and y 530 lies
  // in both.
  const ui::StyleSheet overlapping = sheet_of(".story-choices { gap: -50; }");
  // Rows reaching over the canvas corner, so -1, -1 lies inside the first one.
  const ui::StyleSheet corner =
      sheet_of(".story-choices { x: -100; width: 400; } .speaker-plate { y: 100; }");
  struct Case {
    const char* what;
    const ui::StyleSheet* sheet;
    std::vector<bool> enabled;
    std::int32_t px, py;
    std::optional<std::size_t> hit;
  };
  // Row 0 spans y 448 to 540 inclusive, so 541 falls in the gap and 552 is row 1's top edge; the
  // last row ends at 656 + 92 = 748.
  const Case cases[] = {
      {"top-left corner", &embedded, {true, true, true}, 340, 448, 0},
      {"bottom-right corner", &embedded, {true, true, true}, 1580, 540, 0},
      {"one right of the row", &embedded, {true, true, true}, 1581, 540, std::nullopt},
      {"one left of the row", &embedded, {true, true, true}, 339, 500, std::nullopt},
      {"in the gap between rows", &embedded, {true, true, true}, 700, 541, std::nullopt},
      {"second row's top edge", &embedded, {true, true, true}, 700, 552, 1},
      {"last row's bottom edge", &embedded, {true, true, true}, 700, 748, 2},
      {"a disabled row is never hit", &embedded, {true, false, true}, 700, 600, std::nullopt},
      {"overlap: the lower index wins", &overlapping, {true, true}, 700, 530, 0},
      {"overlap: a disabled row gives way", &overlapping, {false, true}, 700, 530, 1},
      {"no pointer, whatever lies under it", &corner, {true}, -1, -1, std::nullopt},
      {"the pixel beside it is a pointer", &corner, {true}, -2, -1, 0},
  };
  for (const Case& c : cases) {
    const std::vector<SceneChoice> list = choices(c.enabled);
    const std::vector<Rect> rows = story_choice_rows(*c.sheet, list.size());
    // The point -1, -1 stands for no pointer and never hits, even inside a row, while -2, -1 in
    // the same row does.
    EXPECT_EQ(choice_row_at(rows, list, c.px, c.py), c.hit) << c.what;
  }
  // Rows and choices pair up: a row without a choice is never hit.
  const std::vector<Rect> rows = story_choice_rows(embedded, 3);
  EXPECT_EQ(choice_row_at(rows, choices({true}), 700, 700), std::nullopt);
}

TEST(ContinueZone, ThePanelGrownOnEverySideWithItsEdges) {
  const ui::StyleSheet embedded = ui::load_menu_style();
  const ui::StyleSheet empty;
  const ui::StyleSheet corner = sheet_of(".dialogue-panel { x: 0; y: 0; }");
  // The default panel is 218, 750, 1485 by 248. Grown by 72 px on the left and right and 34 px
  // above and below, it gives 146, 716, 1629 by 316.
  EXPECT_EQ(continue_zone(embedded), (Rect{43, 808, 1834, 280}));
  EXPECT_EQ(continue_zone(empty), (Rect{146, 716, 1629, 316}));
  struct Case {
    const ui::StyleSheet* sheet;
    std::int32_t px, py;
    bool inside;
  };
  // Both far edges are inside: x 1775 (146 + 1629) and y 1032 (716 + 316) hit, and one pixel more
  // misses. The embedded zone reaches y 1088, past the 1080 frame. With the panel at the origin
  // the zone starts at -72, -34, yet -1, -1 is still no pointer.
  const Case cases[] = {
      {&embedded, 43, 900, true},     {&embedded, 42, 900, false},
      {&embedded, 1877, 1088, true},  {&embedded, 1878, 900, false},
      {&embedded, 900, 808, true},    {&embedded, 900, 807, false},
      {&embedded, 900, 1089, false},  {&empty, 146, 716, true},
      {&empty, 145, 716, false},      {&empty, 1775, 1032, true},
      {&empty, 1775, 1033, false},    {&corner, -1, -1, false},
      {&corner, -1, 0, true},         {&corner, -72, -34, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(in_continue_zone(*c.sheet, c.px, c.py), c.inside) << c.px << ", " << c.py;
  }
}

TEST(ContinueZone, OnlyTheEnabledContinueChoiceAlone) {
  struct Case {
    std::vector<SceneChoice> choices;
    bool only_continue;
  };
  // Only a lone enabled choice with id continue counts; its label does not matter, and an empty
  // list gives false.
  const Case cases[] = {
      {{{"continue", "Continuar", std::nullopt, true}}, true},
      {{{"continue", "Continuar", std::nullopt, false}}, false},
      {{{"seguir", "Continuar", std::nullopt, true}}, false},
      {{{"continue", "a", std::nullopt, true}, {"b", "b", std::nullopt, true}}, false},
      {{}, false},
  };
  for (const Case& c : cases) {
    story::SceneView view;
    view.choices = c.choices;
    EXPECT_EQ(offers_only_continue(view), c.only_continue) << c.choices.size();
  }
}

}  // namespace
}  // namespace ossivane::screens
