/*
 * Tests the resume screen's three rows: their default geometry and hit testing, the hover weights
 * the painter stores in choice_hover, and how the continue row looks without a save. Row 0 is the
 * continue row; without a save it can never be hovered and takes the disabled style. The
 * ScreenTest fixture's fake clock decides whether hover changes jump or ease.
 */
#include "screens/resume_screen.hpp"

#include <gtest/gtest.h>

#include "app_fixture.hpp"

namespace ossivane::screens {
namespace {

using testing::pixel;

TEST(ResumeRows, DefaultRowsAndTheirEdges) {
  const ResumeRows rows = resume_rows(resume_rows_box(ui::StyleSheet{}));
  // Rows are 108 px tall and 122 px apart, starting at 405 inside the 300 to 1620 column.
  EXPECT_EQ(rows[0], (common::Rect{300, 405, 1320, 108}));
  EXPECT_EQ(rows[1].y, 527);
  EXPECT_EQ(rows[2].y, 649);
  struct Case {
    bool saved;
    std::int32_t x, y;
    std::optional<std::size_t> row;
  };
  // Hits include the right and bottom edges, so row 0 runs from 405 to 513. Without a save row 0
  // is never hit, yet row 1 still is.
  const Case cases[] = {
      {true, 300, 513, 0},    {true, 300, 514, std::nullopt},  {true, 1620, 405, 0},
      {true, 1621, 450, std::nullopt}, {true, 299, 450, std::nullopt}, {true, 300, 527, 1},
      {true, 1620, 757, 2},   {true, 300, 758, std::nullopt},  {true, -1, -1, std::nullopt},
      {false, 300, 450, std::nullopt}, {false, 300, 513, std::nullopt}, {false, 300, 527, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resume_hovered_row(rows, c.saved, c.x, c.y), c.row)
        << (c.saved ? "saved " : "no save ") << c.x << "," << c.y;
  }
}

class ResumeScreenTest : public testing::ScreenTest {};

TEST_F(ResumeScreenTest, HoverTakesTheRestHighlightFromTheSelectedRow) {
  struct Case {
    bool saved;
    std::uint64_t focus;
    std::optional<std::int32_t> pointer_y;
    std::array<float, 3> hover;
  };
  // The hovered row goes to 1 and the others to 0. With no hovered row, the focused row rests at
  // 0.18, as in the no-save case where the pointer is over row 0.
  const Case cases[] = {
      {true, 0, 580, {0.0f, 1.0f, 0.0f}},
      {true, 0, std::nullopt, {0.18f, 0.0f, 0.0f}},
      {true, 2, 450, {1.0f, 0.0f, 0.0f}},
      {false, 1, 450, {0.0f, 0.18f, 0.0f}},  // the continue row cannot be hovered
      {false, 1, 700, {0.0f, 0.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    state::App app = make_app(story::Language::Spanish, true);
    // Painting needs system fonts; the case is skipped where none load.
    if (!app.fonts) GTEST_SKIP() << "no system fonts";
    // Reduced motion sets the weights at once, so no list is left animating.
    app.reduced_motion = true;
    app.save_exists = c.saved;
    app.choice_focus = c.focus;
    if (c.pointer_y) app.mouse_x = 900, app.mouse_y = *c.pointer_y;
    draw_resume_screen(app);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(app.choice_hover[i], c.hover[i]) << "row " << i << " pointer " << c.pointer_y.value_or(-1);
    }
    EXPECT_FALSE(app.lists_animating);
  }
  // With motion the rows ease, and say so.
  state::App app = make_app(story::Language::Spanish, true);
  app.save_exists = true;
  app.mouse_x = 900, app.mouse_y = 580;
  // 16 ms after make_app stamped the hover clock, one eased step leaves row 1 strictly between 0
  // and 1.
  clock_.advance(std::chrono::milliseconds(16));
  draw_resume_screen(app);
  EXPECT_TRUE(app.lists_animating);
  EXPECT_GT(app.choice_hover[1], 0.0f);
  EXPECT_LT(app.choice_hover[1], 1.0f);
}

TEST_F(ResumeScreenTest, ContinueRowIsDisabledWithoutASave) {
  for (const bool saved : {false, true}) {
    state::App app = make_app(story::Language::Spanish, true);
    if (!app.fonts) GTEST_SKIP() << "no system fonts";
    app.style_sheet = ui::parse_menu_style(R"(
      .resume-choices .choice-item { background: #202020; background-bottom: #202020; }
      .resume-choices .choice-item:disabled { background: #00ff00; background-bottom: #00ff00; }
    )");
    app.save_exists = saved;
    app.choice_focus = 1;
    draw_resume_screen(app);
    auto count_in = [&](std::int32_t x0, std::int32_t x1, std::int32_t y0, std::int32_t y1,
                        std::uint32_t colour) {
      std::size_t n = 0;
      for (std::int32_t y = y0; y < y1; ++y) {
        for (std::int32_t x = x0; x < x1; ++x) n += pixel(app.frame, x, y) == colour ? 1 : 0;
      }
      return n;
    };
    // The body of row 0 (405 to 513) and of row 1 (527 to 635).
    EXPECT_EQ(count_in(300, 1620, 405, 514, 0xFF00FF00u) > 10000, !saved);
    EXPECT_EQ(count_in(300, 1620, 527, 636, 0xFF00FF00u), 0u);
    // Row 0's tag, whose right end lies 72 px inside the row: greyed without a save.
    const std::size_t grey = count_in(1300, 1548, 440, 480, 0xFF8F7D89u);
    const std::size_t pink = count_in(1300, 1548, 440, 480, 0xFFE2B7CAu);
    EXPECT_EQ(grey > 0, !saved);
    EXPECT_EQ(pink > 0, saved);
  }
}

}  // namespace
}  // namespace ossivane::screens
