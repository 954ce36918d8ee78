/*
 * Tests draw_stats_hud by reading pixels back from the frame it paints. The checks cover how long
 * each of the four bars is for values in range and out of range, where the printed numbers fall,
 * and what happens with a narrow panel or no fonts. hud_app builds a fresh App for each test with
 * the Spanish localizer, the fonts, a style sheet parsed from the test's text and a black frame.
 * at reads one pixel of a frame.
 */
#include "ui/stats_hud.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "common/process.hpp"
#include "common/saturate.hpp"
#include "story/localizer.hpp"
#include "text/text.hpp"
#include "ui/style_query.hpp"

namespace ossivane::ui {
namespace {

using pixels::FrameBuffer;
// The most negative int64, used to check that clamping and number printing hold at the extreme.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Spanish texts and fonts, a sheet of the test's own (the code defaults unless it says more).
state::App hud_app(const std::string& sheet = "") {
  state::App app;
  auto localizer = story::load_localizer(story::Language::Spanish);
  // The helper throws instead of asserting, because gtest's ASSERT macros cannot return from a
  // function that returns a value; the exception fails the calling test.
  if (!localizer) throw std::runtime_error("no localizer");
  app.localizer = std::move(*localizer);
  common::process::FakeProcess env({}, {});  // the system's own fonts
  app.fonts = text::load_font_set("es");
  if (!app.fonts) throw std::runtime_error("no fonts");
  // An empty string parses to a sheet with no rules, so the painter's own defaults apply.
  app.style_sheet = parse_menu_style(sheet);
  app.frame = FrameBuffer(pixels::kFrameWidth, pixels::kFrameHeight, 0xFF000000);
  return app;
}

// Row-major lookup, so x and y must lie inside the frame.
std::uint32_t at(const FrameBuffer& f, std::int64_t x, std::int64_t y) {
  return f.pixels[static_cast<std::size_t>(y) * f.width + static_cast<std::size_t>(x)];
}

TEST(StatsHud, BarsFillTheirShareOfTheTrackClampedTo0Through100) {
  // Defaults: rows at y 86, 128, 170, 212; the track from x 168, 214 wide, at row y + 12; the
  // fill from x 170, at most 210 long, six rows high under its one-row highlight.
  const std::uint32_t colours[] = {0xFFFF789F, 0xFFC592FF, 0xFFF2BF77, 0xFFFF8AC6};
  struct Case {
    std::int64_t value;
    std::int64_t fill;
  };
  // The fill is the value clamped to 0..100, scaled to 210 and rounded: 75 gives 157.5, which is
  // expected as 158, while 1 gives 2.1, expected as 2.
  const Case cases[] = {{50, 105}, {75, 158}, {10, 21}, {100, 210}, {120, 210},
                        {0, 0},    {-5, 0},   {kMin, 0}, {1000, 210}, {1, 2}};
  state::App app = hud_app();
  // The HUD draws four bars at once, so the ten cases run in batches of four; the last batch has
  // two, and its unused bars stay at 0.
  for (std::size_t first = 0; first < std::size(cases); first += 4) {
    std::int64_t v[4] = {0, 0, 0, 0};
    for (std::size_t k = 0; k < 4 && first + k < std::size(cases); ++k) v[k] = cases[first + k].value;
    // A fresh black frame per batch stops an earlier batch's fill from lengthening the run counted
    // here.
    app.frame = FrameBuffer(pixels::kFrameWidth, pixels::kFrameHeight, 0xFF000000);
    draw_stats_hud(app, {v[0], v[1], v[2], v[3], 77});
    for (std::size_t k = 0; k < 4 && first + k < std::size(cases); ++k) {
      const Case& c = cases[first + k];
      // Row k starts at 86 + 42k, and its track lies 12 below that; for k = 2 this gives 86 + 84 +
      // 12 = 182.
      const std::int64_t track_y = 86 + 42 * static_cast<std::int64_t>(k) + 12;
      std::int64_t run = 0;
      while (at(app.frame, 170 + run, track_y + 4) == colours[k]) ++run;
      EXPECT_EQ(run, c.fill) << "value " << c.value;
      // The highlight lies on the fill's top row only.
      const std::uint32_t top = at(app.frame, 170, track_y + 2);
      // The run is counted on row track_y + 4, inside the fill, and the highlight is checked two
      // rows higher: it is the bar colour blended with white at alpha 0x70.
      if (c.fill > 0) {
        EXPECT_EQ(top, pixels::blend_pixel(colours[k], 0xFF, 0xFF, 0xFF, 0x70)) << c.value;
      } else {
        // With no fill, x 170 must show the same track pixel as x 200, which lies well past any
        // fill.
        EXPECT_NE(top, colours[k]) << c.value;
        EXPECT_EQ(top, at(app.frame, 200, track_y + 2)) << c.value << ": the bare track";
      }
    }
  }
}

// The two apps differ only in the rows' secondary colour. Their frames should therefore differ
// exactly where the numbers are inked, and that set of pixels is rebuilt in `alone` by drawing
// each number right-aligned to x 432.
TEST(StatsHud, NumbersArePrintedInFullAtTheRowsRightEnd) {
  const std::int64_t values[] = {-5, 120, kMin, 0};
  state::App red = hud_app(".stats-row { secondary-color: #ff0000; }");
  state::App blue = hud_app(".stats-row { secondary-color: #0000ff; }");
  draw_stats_hud(red, {values[0], values[1], values[2], values[3], 0});
  draw_stats_hud(blue, {values[0], values[1], values[2], values[3], 0});

  FrameBuffer alone(pixels::kFrameWidth, pixels::kFrameHeight, 0xFF000000);
  for (std::size_t k = 0; k < 4; ++k) {
    const std::string number = fmt::format("{}", values[k]);
    // The text width is rounded so the number's right edge lands on 432.
    const std::int32_t w = common::round_i32(text::text_width(red.fonts->bold, number, 16));
    text::draw_text(alone, red.fonts->bold, number, 432 - w,
                    86 + 42 * static_cast<std::int32_t>(k) + 6, 16, 0xFFFFFF);
  }
  // kMin prints in full, with its minus sign and all 19 digits, so the widest value is covered as
  // well.
  EXPECT_EQ(fmt::format("{}", kMin), "-9223372036854775808");
  for (std::size_t i = 0; i < alone.pixels.size(); ++i) {
    const bool inked = alone.pixels[i] != 0xFF000000;
    // ASSERT stops at the first pixel that does not match, rather than reporting thousands of
    // them.
    ASSERT_EQ(red.frame.pixels[i] != blue.frame.pixels[i], inked)
        << "pixel " << i % alone.width << ", " << i / alone.width;
  }
}

TEST(StatsHud, NarrowPanelKeepsATrackOf40AndNoFontsDrawNothing) {
  // 120 wide: rw = 84, so 84 - 104 - 42 - 42 is far below 40.
  state::App app = hud_app(".stats-hud { width: 120; }");
  draw_stats_hud(app, {100, 0, 0, 0, 0});
  std::int64_t run = 0;
  while (at(app.frame, 170 + run, 86 + 12 + 4) == 0xFFFF789F) ++run;
  // The fill stays 4 pixels shorter than its track (214 against 210 by default), so a track held
  // at 40 gives a run of 36.
  EXPECT_EQ(run, 36);  // 40 - 4

  // With no fonts the painter draws nothing at all, not even the bars, so the frame stays black.
  app.fonts.reset();
  app.frame = FrameBuffer(pixels::kFrameWidth, pixels::kFrameHeight, 0xFF000000);
  draw_stats_hud(app, {100, 0, 0, 0, 0});
  EXPECT_TRUE(std::all_of(app.frame.pixels.begin(), app.frame.pixels.end(),
                          [](std::uint32_t p) { return p == 0xFF000000; }));
}

}  // namespace
}  // namespace ossivane::ui
