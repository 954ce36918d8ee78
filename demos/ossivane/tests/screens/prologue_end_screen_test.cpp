/*
 * Tests the prologue end screen's painter by comparing pixels. colour_ink paints the screen twice,
 * with one colour property set to red and then to blue, and keeps only the pixels that change, so
 * its result is exactly what that property inks. The expected sets are built by drawing the same
 * bar or text with ink on a black frame and taking the difference. The cases cover printed stat
 * values, the screen without a playthrough, button hover edges, title fitting and the background.
 */
#include "screens/prologue_end_screen.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "app_fixture.hpp"
#include "common/saturate.hpp"
#include "pixels/gradient.hpp"
#include "pixels/primitives.hpp"
#include "screens/prologue_end_geometry.hpp"
#include "ui/text_fit.hpp"

namespace ossivane::screens {
namespace {

using common::round_i32;
using pixels::FrameBuffer;
using testing::differences;
using testing::make_app;
using testing::pixel;
using Pixels = std::vector<std::pair<std::int64_t, std::int64_t>>;

// The most negative 64-bit value, one of the stat values whose formatted text must appear as fmt
// prints it.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Returns the frame by value, so two paints of the same App can be compared after the second
// overwrites app.frame.
FrameBuffer paint(state::App& app) {
  draw_prologue_end_screen(app);
  return app.frame;
}

// What changes when one colour property of an element changes, over a sheet of `rules`.
Pixels colour_ink(state::App& app, const std::string& rules, const std::string& selector,
                  const std::string& property) {
  // The two sheets differ only in this colour, so pixels painted the same both times drop out of
  // the differences and only the property's ink remains.
  app.style_sheet = ui::parse_menu_style(rules + selector + " { " + property + ": #ff0000; }");
  const FrameBuffer red = paint(app);
  app.style_sheet = ui::parse_menu_style(rules + selector + " { " + property + ": #0000ff; }");
  return differences(red, paint(app));
}

// Draws s in white on a copy of the given frame (black by default) and returns the pixels the text
// touches at that position and size.
Pixels ink(const text::FontFace& face, std::string_view s, std::int32_t x, std::int32_t y,
           float size, FrameBuffer black = FrameBuffer(pixels::kFrameWidth, pixels::kFrameHeight,
                                                       0xFF000000)) {
  const FrameBuffer before = black;
  text::draw_text(black, face, s, x, y, size, 0xFFFFFF);
  return differences(black, before);
}

TEST(PrologueEndScreen, StatValuesArePrintedExactly) {
  state::App app = make_app();
  // Default panel 300, 210, 1320 x 690: the fear box at 390, 435, 559 x 72.
  for (const std::int64_t value : {std::int64_t{-5}, std::int64_t{250}, kMin, std::int64_t{0}}) {
    app.playthrough->state.variables["fear"] = value;
    FrameBuffer black(pixels::kFrameWidth, pixels::kFrameHeight, 0xFF000000);
    // The accent bar sits 13 px in and 14 px down from the fear box's corner, 4 by 44 px, and
    // takes the same fear colour as the digits.
    pixels::fill_rect(black, 390 + 13, 435 + 14, 4, 44, 0xFFFFFFFF);  // the accent bar
    const std::string text = fmt::format("{}", value);
    const std::int32_t w = round_i32(text::text_width(app.fonts->bold, text, 27));
    const FrameBuffer bar = black;
    // Diffing against a plain black frame leaves just the bar's pixels.
    Pixels want = differences(bar, FrameBuffer(pixels::kFrameWidth, pixels::kFrameHeight, 0xFF000000));
    // The digits end 24 px before the box's right edge at 949, so for "250" of width w they start
    // at 925 - w, 18 px below the box top at 453.
    const Pixels digits = ink(app.fonts->bold, text, 390 + 559 - 24 - w, 435 + 18, 27);
    want.insert(want.end(), digits.begin(), digits.end());
    // Sorted by row, then column, so the merged bar and digit pixels line up with colour_ink's
    // list, which EXPECT_EQ compares element by element.
    std::sort(want.begin(), want.end(), [](auto a, auto b) {
      return std::pair(a.second, a.first) < std::pair(b.second, b.first);
    });
    EXPECT_EQ(colour_ink(app, "", ".prologue-end-panel", "fear-color"), want) << text;
  }
}

TEST(PrologueEndScreen, WithoutAPlaythroughNoStatBoxesButEverythingElse) {
  state::App app = make_app();
  app.playthrough.reset();
  app.scene_view.reset();
  // With no playthrough the fear value and the stat rows paint nothing, yet the count and the
  // buttons still do.
  EXPECT_TRUE(colour_ink(app, "", ".prologue-end-panel", "fear-color").empty());
  EXPECT_TRUE(colour_ink(app, "", ".stats-row", "background").empty());
  EXPECT_FALSE(colour_ink(app, "", ".prologue-end-panel", "accent-color").empty());  // the count
  EXPECT_FALSE(colour_ink(app, "", ".end-action", "background").empty());          // the buttons
}

TEST(PrologueEndScreen, ButtonsHoverWithTheirEdges) {
  state::App app = make_app();
  app.style_sheet = ui::parse_menu_style(
      ".end-action:hover { background: #ff0000; background-bottom: #ff0000; }");
  struct Case {
    std::int32_t x, y;
    bool gallery, title;
  };
  // The gallery button takes both its edges, x 558 to 940 and y 782 to 854; x 941 and 979 fall in
  // the gap; the title button runs from 980 to 1362; -1, -1 hovers nothing.
  const Case cases[] = {
      {940, 854, true, false}, {558, 782, true, false}, {941, 854, false, false},
      {979, 800, false, false}, {980, 782, false, true}, {1362, 854, false, true},
      {1363, 854, false, false}, {-1, -1, false, false},
  };
  for (const Case& c : cases) {
    app.mouse_x = c.x, app.mouse_y = c.y;
    const FrameBuffer f = paint(app);
    EXPECT_EQ(pixel(f, kEndGalleryButton.x + 8, 845) == 0xFFFF0000u, c.gallery) << c.x << ", " << c.y;
    EXPECT_EQ(pixel(f, kEndTitleButton.x + 8, 845) == 0xFFFF0000u, c.title) << c.x << ", " << c.y;
  }
}

TEST(PrologueEndScreen, TitleFitsItsPlateFromTheSheetSize) {
  state::App app = make_app();
  app.localizer.current.ui["end.title"] = "Prólogo completado, y con él la primera noche entera";
  const std::string title = app.localizer.current.ui["end.title"];
  struct Case {
    const char* what;
    std::string rules;
    float start;
    bool shrinks;
  };
  const Case cases[] = {
      {"the default 38 shrinks to the plate", "", 38, true},
      {"20 is below the least size and stays", ".prologue-end-title { font-size: 20; }", 20, false},
      {"60 shrinks", ".prologue-end-title { font-size: 60; }", 60, true},
      {"a huge size starts at 512", ".prologue-end-title { font-size: 5000; }", 512, true},
  };
  // Default plate: 300 + 190, 210 - 38, 760 x 88; the title may use 760 - 80.
  for (const Case& c : cases) {
    // The expected size comes from the same fit the screen should make: least size 23 and the
    // plate's usable width 680.
    const ui::FittedText fit = ui::fit_text(app.fonts->display, title, c.start, 23, 680, 38);
    EXPECT_EQ(fit.size < c.start, c.shrinks) << c.what;
    // The title is centred on the plate. For a fitted size of 38 and width 600 this gives x = 490
    // + 80 = 570 and y = 172 + 25 - 2 = 195.
    const Pixels want = ink(app.fonts->display, title, 490 + (760 - fit.width) / 2,
                            172 + (88 - round_i32(fit.size)) / 2 - 2, fit.size);
    EXPECT_EQ(colour_ink(app, c.rules, ".prologue-end-title", "color"), want) << c.what;
  }
}

TEST(PrologueEndScreen, BackgroundPictureDarkenedElseTheGradientAsItIs) {
  testing::FakePictures pictures;
  pictures.add("native_1080p/title/menu_bg_glitch.png", FrameBuffer(30, 20, 0xFF80FF40));
  struct Case {
    const char* what;
    bool picture, show_art;
  };
  const Case cases[] = {{"picture, art only", true, true},
                        {"picture, darkened", true, false},
                        {"gradient, art only", false, true},
                        {"gradient, not darkened", false, false}};
  for (const Case& c : cases) {
    state::App app = make_app();
    if (c.picture) app.images.source = pictures.source();
    app.show_art = c.show_art;
    app.fonts.reset();  // the background is all that is painted
    // Starting from the fresh frame, every pixel outside what the case paints keeps the start
    // fill.
    FrameBuffer want = app.frame;
    if (c.picture) {
      pixels::fill_rect(want, 0, 0, 30, 20, 0xFF80FF40);
      // Without show_art a translucent dark layer covers the whole frame over the picture; the
      // gradient case gets no such layer whatever show_art says.
      if (!c.show_art) pixels::fill_rect(want, 0, 0, 1920, 1080, 0xB8090512);
    } else {
      pixels::fill_vertical_gradient(want, {{9, 5, 18}, {19, 8, 20}});
    }
    EXPECT_TRUE(paint(app).pixels == want.pixels) << c.what;
  }
}

}  // namespace
}  // namespace ossivane::screens
