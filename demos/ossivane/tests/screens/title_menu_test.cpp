/*
 * Tests the title menu: four rows from the default box and their hit testing, the items with
 * continue enabled only by a save, and the fallback painter's state styles and scale.
 * TitleFallbackTest builds a Spanish App with fonts, a given sheet and a black frame, so untouched
 * pixels read black. Each state pseudo-class in the sheet changes a different property, and single
 * pixels show which states each row received.
 */
#include "screens/title_menu.hpp"

#include <gtest/gtest.h>

#include "app_fixture.hpp"

namespace ossivane::screens {
namespace {

using testing::pixel;

TEST(TitleMenuRows, DefaultRowsAndTheirEdges) {
  const TitleMenuRows rows = title_menu_rows(title_menu_box(ui::StyleSheet{}));
  // Rows are 600 by 69 and 83 px apart, so row 0 covers x 660 to 1260 and y 705 to 774, both edges
  // included, and row 3 ends at 1023.
  EXPECT_EQ(rows[0], (common::Rect{660, 705, 600, 69}));
  EXPECT_EQ(rows[1].y, 788);
  EXPECT_EQ(rows[2].y, 871);
  EXPECT_EQ(rows[3].y, 954);
  struct Case {
    std::int32_t x, y;
    std::optional<std::size_t> row;
  };
  const Case cases[] = {
      {660, 705, 0},  {1260, 774, 0}, {660, 774, 0},   {660, 775, std::nullopt},
      {660, 788, 1},  {659, 788, std::nullopt},        {1261, 800, std::nullopt},
      {960, 1023, 3}, {960, 1024, std::nullopt},       {-1, -1, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(title_menu_row_at(rows, c.x, c.y), c.row) << c.x << "," << c.y;
}

TEST(TitleMenuRows, ContinueNeedsAValidSave) {
  for (const bool saved : {false, true}) {
    const auto items = title_menu_items(saved);
    EXPECT_EQ(items[0].id, "new-game");
    EXPECT_EQ(items[1].id, "continue");
    EXPECT_EQ(items[1].label, "Continuar");
    // Only continue depends on the save; the other three items are always enabled.
    EXPECT_EQ(items[1].enabled, saved);
    EXPECT_TRUE(items[0].enabled && items[2].enabled && items[3].enabled);
  }
}

class TitleFallbackTest : public testing::ScreenTest {
 protected:
  state::App app_with(std::string_view rules) {
    state::App app = make_app(story::Language::Spanish, true);
    app.style_sheet = ui::parse_menu_style(rules);
    // A black frame lets the scale test treat every non-black pixel as painted by the menu.
    app.frame = pixels::FrameBuffer(pixels::kFrameWidth, pixels::kFrameHeight, 0xFF000000);
    return app;
  }
};

TEST_F(TitleFallbackTest, ButtonsCarryTheirStates) {
  state::App app = app_with(R"(
    .title-menu .menu-item { background: #202020; border-color: #202020; opacity: 1; scale: 1; }
    .title-menu .menu-item:disabled { background: #00ff00; }
    .title-menu .menu-item:selected { border-color: #0000ff; }
    .title-menu .menu-item:focus { border-width: 3; }
    .title-menu .menu-item:hover { background: #ff0000; }
    .title-menu .menu-item:active { border-color: #ffff00; }
  )");
  if (!app.fonts) GTEST_SKIP() << "no system fonts";
  // Without a save "Continuar" is disabled, yet the keys can select it.
  app.save_exists = false;
  // Selection 1 is the disabled continue row: the keys can still select it, so it gets both the
  // disabled body and the selected, focused border.
  app.title_selection = 1;
  app.mouse_x = 700;
  app.mouse_y = 900;  // over row 2 ...
  app.mouse_pressed = true;  // ... and pressed
  draw_title_fallback(app);
  const pixels::FrameBuffer& f = app.frame;
  EXPECT_EQ(pixel(f, 670, 800), 0xFF00FF00u);  // row 1: disabled body
  // The focus border width of 3 puts blue in columns 660 to 662, and the body starts at 663.
  EXPECT_EQ(pixel(f, 662, 800), 0xFF0000FFu);  // three-pixel selected border
  EXPECT_EQ(pixel(f, 663, 800), 0xFF00FF00u);
  EXPECT_EQ(pixel(f, 670, 720), 0xFF202020u);  // row 0: neither
  EXPECT_EQ(pixel(f, 660, 720), 0xFF202020u);
  EXPECT_EQ(pixel(f, 670, 880), 0xFFFF0000u);  // row 2: hovered and pressed
  EXPECT_EQ(pixel(f, 660, 880), 0xFFFFFF00u);

  // With a save, row 1 loses its disabled body but keeps the selected border.
  app.save_exists = true;
  draw_title_fallback(app);
  EXPECT_EQ(pixel(f, 670, 800), 0xFF202020u);
  EXPECT_EQ(pixel(f, 662, 800), 0xFF0000FFu);
}

TEST_F(TitleFallbackTest, ScaleShrinksOrGrowsTheButtonAboutItsCentre) {
  struct Case {
    const char* scale;
    common::Rect drawn;  // of row 0
  };
  const Case cases[] = {
      {"0.965", {671, 706, 578, 67}},
      {"0.955", {674, 707, 572, 65}},
      {"2", {636, 702, 648, 75}},   // as 1.08
      {"0.5", {705, 710, 510, 59}}, // as 0.85
  };
  for (const Case& c : cases) {
    state::App app = app_with(std::string(".title-menu .menu-item { background: #ff0000; "
                                          "border-color: #ff0000; color: #ff0000; opacity: 1; "
                                          "scale: ") + c.scale + "; }");
    if (!app.fonts) GTEST_SKIP() << "no system fonts";
    draw_title_fallback(app);
    // The bounding box of everything drawn between the text title and row 1.
    std::int32_t x0 = 1920, y0 = 1080, x1 = -1, y1 = -1;
    for (std::int32_t y = 600; y < 782; ++y) {
      for (std::int32_t x = 0; x < 1920; ++x) {
        if (pixel(app.frame, x, y) == 0xFF000000u) continue;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    }
    EXPECT_EQ((common::Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1}), c.drawn) << "scale " << c.scale;
  }
}

}  // namespace
}  // namespace ossivane::screens
