#include "ui/panel.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <expected>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "style_fixture.hpp"
#include "support/child_process.hpp"

namespace ossivane::ui {
namespace {

using pixels::blend_pixel;
using pixels::FrameBuffer;
using testing::style_of;

constexpr std::uint32_t kBack = 0xFF204060;
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

std::uint32_t over(std::uint32_t under, std::uint32_t argb) {
  return blend_pixel(under, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24);
}

std::uint32_t at(const FrameBuffer& f, std::int64_t x, std::int64_t y) {
  return f.pixels[static_cast<std::size_t>(y) * f.width + static_cast<std::size_t>(x)];
}

std::set<std::pair<std::int64_t, std::int64_t>> changed(const FrameBuffer& a, const FrameBuffer& b) {
  std::set<std::pair<std::int64_t, std::int64_t>> out;
  for (std::uint64_t y = 0; y < a.height; ++y) {
    for (std::uint64_t x = 0; x < a.width; ++x) {
      if (a.pixels[y * a.width + x] != b.pixels[y * b.width + x]) {
        out.insert({static_cast<std::int64_t>(x), static_cast<std::int64_t>(y)});
      }
    }
  }
  return out;
}

FrameBuffer painted(const ComputedStyle& s, std::int32_t x = 20, std::int32_t y = 20,
                    std::int32_t w = 120, std::int32_t h = 80) {
  FrameBuffer f(200, 140, kBack);
  draw_styled_panel(f, x, y, w, h, s);
  return f;
}

TEST(Panel, UnstyledPanelIsABodyAndAFaintBorder) {
  const FrameBuffer f = painted(ComputedStyle{});
  const std::uint32_t body = over(kBack, 0xE0100716);  // #100716 at round(0.88 * 255) = 224
  const std::uint32_t border = over(body, 0x26FFFFFF);  // white at round(0.15 * 255) = 38
  const std::uint32_t corner = over(over(border, 0x26FFFFFF), 0x26FFFFFF);  // three edges meet
  for (std::int64_t y = 0; y < 140; ++y) {
    for (std::int64_t x = 0; x < 200; ++x) {
      const bool inside = x >= 20 && x < 140 && y >= 20 && y < 100;
      const bool edge_x = x == 20 || x == 139, edge_y = y == 20 || y == 99;
      const std::uint32_t want = !inside ? kBack : edge_x && edge_y ? corner
                                 : edge_x || edge_y                 ? border
                                                                    : body;
      ASSERT_EQ(at(f, x, y), want) << x << "," << y;
    }
  }
  // A border width of 0 still draws one pixel.
  EXPECT_EQ(painted(style_of("border-width: 0;")).pixels, f.pixels);
}

TEST(Panel, GlowSpreadGivesRingsFadingOutwards) {
  struct Case {
    const char* decls;
    std::vector<std::uint32_t> alphas;  // ring o = 1, 2, ... just left of the box
  };
  const Case cases[] = {
      {"glow-spread: 0;", {}},
      {"glow-spread: -3;", {}},
      {"glow-spread: 1;", {31}},
      {"", {31, 15}},  // default spread 2
      {"glow-spread: 3;", {31, 20, 10}},
      {"glow-spread: 9;", {31, 24, 18, 12, 6}},
      {"glow-spread: 1; opacity: 0.5;", {15}},
      {"glow-spread: 2; glow-strength: 0.5;", {15, 8}},
      {"glow-spread: 5; glow-strength: 0;", {}},
  };
  for (const Case& c : cases) {
    const FrameBuffer f =
        painted(style_of(std::string("glow: #ff0000; glow-strength: 1; ") + c.decls));
    for (std::size_t o = 1; o <= 7; ++o) {
      const std::uint32_t want =
          o <= c.alphas.size() ? over(kBack, c.alphas[o - 1] << 24 | 0xFF0000) : kBack;
      EXPECT_EQ(at(f, 20 - static_cast<std::int64_t>(o), 60), want) << c.decls << " ring " << o;
    }
  }
}

// The rings are drawn after the body, not between the shadow and the body: that gives the same
// pixels only because no ring ever touches a pixel of the body, whatever the size and the cut.
TEST(Panel, GlowRingsNeverTouchTheBody) {
  // Arcane chrome with no ornament opacity draws nothing, and a clear border changes nothing,
  // so each style leaves the rings alone or the body alone.
  const std::string quiet = "chrome: arcane; ornament-opacity: 0; border-color: #00000000; ";
  struct Size {
    std::int32_t w, h;
  };
  for (const Size sz : {Size{120, 80}, Size{9, 7}, Size{3, 40}, Size{40, 3}, Size{2, 2}, Size{1, 1}}) {
    for (const int cut : {0, 1, 5, 30, 1000}) {
      for (const int spread : {1, 3, 5}) {
        const std::string shape = "corner-cut: " + std::to_string(cut) + "; ";
        const FrameBuffer rings = painted(
            style_of(quiet + shape + "background: #00000000; glow: #ff0000; glow-strength: 1; " +
                     "glow-spread: " + std::to_string(spread) + ";"),
            30, 30, sz.w, sz.h);
        const FrameBuffer body =
            painted(style_of(quiet + shape + "background: #ffffff80;"), 30, 30, sz.w, sz.h);
        const FrameBuffer back(200, 140, kBack);
        const auto ring_pixels = changed(rings, back), body_pixels = changed(body, back);
        SCOPED_TRACE(::testing::Message() << sz.w << "x" << sz.h << " cut " << cut
                                          << " spread " << spread);
        ASSERT_FALSE(ring_pixels.empty());
        // Small blocks with a large cut have no body at all (2x2 cut 1).
        ASSERT_EQ(body_pixels.empty(), sz.w == 2 && cut > 0);
        for (const auto& p : ring_pixels) {
          ASSERT_FALSE(body_pixels.contains(p)) << "at " << p.first << "," << p.second;
        }
      }
    }
  }
}

TEST(Panel, ZeroOpacityLeavesTheShadowAndTheHighlight) {
  // The shadow sits 150 px to the right, clear of the box.
  const ComputedStyle s = style_of(
      "opacity: 0; shadow-opacity: 1; shadow-color: #00ff00; shadow-offset-x: 150; "
      "glow: #ff0000; glow-strength: 1; glow-spread: 3; inner-border-width: 2; corner-cut: 4;");
  FrameBuffer f(400, 140, kBack);
  draw_styled_panel(f, 20, 20, 120, 80, s);
  EXPECT_EQ(at(f, 170 + 60, 60), 0xFF00FF00u);  // shadow
  EXPECT_EQ(at(f, 20 - 1, 60), kBack);           // no glow ring
  EXPECT_EQ(at(f, 20, 60), kBack);               // no border
  EXPECT_EQ(at(f, 20 + 7, 60), kBack);           // no inner border
  EXPECT_EQ(at(f, 80, 60), kBack);               // no body below the highlight band
  // The highlight: its band from the top, its top line and its bottom line.
  const std::uint32_t band = over(kBack, 31u << 24 | 0xFF0000);  // round(0.12 * 255)
  EXPECT_EQ(at(f, 80, 30), band);
  EXPECT_EQ(at(f, 80, 20 + 1 + 2), over(band, 133u << 24 | 0xFF0000));  // round(0.52 * 255)
  EXPECT_EQ(at(f, 80, 100 - 1 - 3), over(kBack, 77u << 24 | 0xFF0000));  // round(0.3 * 255)
}

TEST(Panel, ZeroOpacityArcaneLeavesOnlyTheGemSparkles) {
  const ComputedStyle s = style_of(
      "chrome: arcane; opacity: 0; ornament-center: 1; ornament-sides: 1; gem-size: 8;");
  const FrameBuffer f = painted(s);
  // Centre gem size 8 at (80, 99): sparkle row 99 - 2, column 80 - 2. Side gems size 6 at
  // (21, 60) and (138, 60): sparkle row 58, columns 20 and 137.
  std::set<std::pair<std::int64_t, std::int64_t>> want;
  for (const auto& [col, row] : {std::pair{78, 97}, {20, 58}, {137, 58}}) {
    want.insert({col - 1, row});
    want.insert({col, row});
    want.insert({col + 1, row});
    want.insert({col, row - 1});
    want.insert({col, row + 1});
  }
  EXPECT_EQ(changed(f, FrameBuffer(200, 140, kBack)), want);
  for (const auto& [x, y] : want) EXPECT_EQ(at(f, x, y), over(kBack, 0xD9FFFFFF));
}

TEST(Panel, ArcaneOnlyForTheExactWordAndLargeEnoughBoxes) {
  struct Case {
    const char* chrome;
    std::int32_t w, h;
    bool arcane;
  };
  const Case cases[] = {
      {"arcane", 120, 80, true},   {"\"arcane\"", 120, 80, true}, {"Arcane", 120, 80, false},
      {"ARCANE", 120, 80, false},  {"1", 120, 80, false},         {"arcane", 23, 80, false},
      {"arcane", 24, 80, true},    {"arcane", 120, 17, false},    {"arcane", 120, 18, true},
  };
  for (const Case& c : cases) {
    const FrameBuffer plain = painted(ComputedStyle{}, 20, 20, c.w, c.h);
    const FrameBuffer f = painted(style_of(std::string("chrome: ") + c.chrome + ";"), 20, 20, c.w, c.h);
    EXPECT_EQ(f.pixels != plain.pixels, c.arcane) << c.chrome << " " << c.w << "x" << c.h;
  }
}

TEST(Panel, ArcaneRailsNeedThirteenPixels) {
  // rail-inset 20 leaves w - 40 for the rails: 12 has none, 13 has both.
  const auto rails = [](std::int32_t w) {
    const ComputedStyle s = style_of("chrome: arcane; ornament-color: #00ff00; ornament-opacity: 1;");
    const FrameBuffer f = painted(s, 20, 20, w, 80);
    // The top rail row (rail-offset 7), between the corner diamonds.
    return at(f, 20 + 20 + 6, 27) != at(painted(ComputedStyle{}, 20, 20, w, 80), 20 + 20 + 6, 27);
  };
  EXPECT_FALSE(rails(52));
  EXPECT_TRUE(rails(53));
}

TEST(Panel, NaNFactorsHideWhatTheyScale) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const ComputedStyle base = style_of(
      "chrome: arcane; ornament-center: 1; ornament-sides: 1; shadow-opacity: 0.5; "
      "shadow-offset-y: 4; glow-strength: 0.4;");
  struct Case {
    const char* property;
    float same_as;  // the value whose picture a NaN gives
  };
  for (const Case c : {Case{"ornament-opacity", 0.0f}, Case{"shadow-opacity", 0.0f}}) {
    ComputedStyle with_nan = base, with_value = base;
    with_nan[c.property] = tamsel::style::Value::plain_number(nan);
    with_value[c.property] = tamsel::style::Value::plain_number(c.same_as);
    EXPECT_EQ(painted(with_nan).pixels, painted(with_value).pixels) << c.property;
  }
  // A NaN glow strength draws no rings and gives the gems' glow alpha 0, where a strength
  // of 0 still lets the gems glow at 0.42.
  ComputedStyle no_glow = base;
  no_glow["glow-strength"] = tamsel::style::Value::plain_number(nan);
  ComputedStyle no_gem_glow = base;
  no_gem_glow["glow-strength"] = tamsel::style::Value::plain_number(0);
  no_gem_glow["glow"] = tamsel::style::Value::keyword("transparent");
  EXPECT_EQ(painted(no_glow).pixels, painted(no_gem_glow).pixels);
}

TEST(Panel, ExtremeValuesFinishAndStayInTheFrame) {
  const ComputedStyle s = style_of(
      "chrome: arcane; corner-cut: 1e30; glow-strength: 1; glow-spread: 1e30; "
      "shadow-opacity: 1; shadow-offset-x: -1e30; shadow-offset-y: 1e30; inner-border-width: 1e30; "
      "inner-inset: -1e30; border-width: 1e30; rail-inset: -1e30; rail-offset: 1e30; "
      "rail-center-gap: 1e30; corner-ornament-size: 1e30; gem-size: 1e30; ornament-center: 1; "
      "ornament-sides: 1;");
  // Drawn in a child: a loop that runs over the huge ranges is killed at the outer limit and
  // fails here, instead of holding the test until ctest's timeout.
  const std::expected<std::string, std::string> drawn = ossivane::testing::report_from_child([&] {
    FrameBuffer f(64, 48, kBack);
    const std::int32_t boxes[][4] = {
        {kMin, kMin, kMax, kMax}, {0, 0, kMax, kMax}, {kMax, kMax, kMax, kMax},
        {-(1 << 30), -(1 << 30), kMax, kMax}, {10, 10, 30, 20}, {kMin, 5, kMax, 9},
    };
    for (const auto& b : boxes) {
      draw_styled_panel(f, b[0], b[1], b[2], b[3], s);
      draw_styled_panel(f, b[0], b[1], b[2], b[3], ComputedStyle{});
    }
    return std::string(reinterpret_cast<const char*>(f.pixels.data()), f.pixels.size() * sizeof f.pixels[0]);
  });
  ASSERT_TRUE(drawn) << drawn.error();
  std::vector<std::uint32_t> pixels(64 * 48);
  ASSERT_EQ(drawn->size(), pixels.size() * sizeof pixels[0]);
  std::memcpy(pixels.data(), drawn->data(), drawn->size());
  for (std::uint32_t p : pixels) ASSERT_EQ(p >> 24, 0xFFu);
}

std::vector<std::string> rows_of(const FrameBuffer& f, std::int64_t x0, std::int64_t x1,
                                 std::int64_t y0, std::int64_t y1,
                                 const std::vector<std::pair<std::uint32_t, char>>& key) {
  std::vector<std::string> out;
  for (std::int64_t y = y0; y <= y1; ++y) {
    std::string row;
    for (std::int64_t x = x0; x <= x1; ++x) {
      char ch = '?';
      for (const auto& [colour, c] : key) {
        if (at(f, x, y) == colour) ch = c;
      }
      row += ch;
    }
    out.push_back(row);
  }
  return out;
}

TEST(GemOrnament, LayersFromHaloToSparkle) {
  FrameBuffer f(25, 25, 0xFF000000);
  draw_gem_ornament(f, 12, 12, 6, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF);
  const std::uint32_t halo = over(0xFF000000, 46u << 24 | 0xFFFFFF);  // round(255 * 0.18)
  const std::uint32_t ring = over(halo, 89u << 24 | 0x0000FF);        // round(255 * 0.35)
  const std::vector<std::pair<std::uint32_t, char>> key = {
      {0xFF000000, '.'}, {halo, 'h'}, {ring, 'r'}, {0xFF0000FF, 'f'}, {0xFF00FF00, 'g'},
      {0xFFFF0000, 'c'}, {over(0xFF00FF00, 0xD9FFFFFF), 's'}, {over(0xFFFF0000, 0xD9FFFFFF), '*'}};
  // Half-sizes 11, 8, 6, 4 and 3 (size 6 and half of it); the sparkle centred on
  // (12 - 6 / 4, 12 - 6 / 3).
  EXPECT_EQ(rows_of(f, 0, 24, 8, 12, key), (std::vector<std::string>{
                                                ".....hhhrrffgffrrhhh.....",
                                                "....hhhrrffscgffrrhhh....",
                                                "...hhhrrffs**cgffrrhhh...",
                                                "..hhhrrffgc*cccgffrrhhh..",
                                                ".hhhrrffgcccccccgffrrhhh.",
                                            }));
  // A size below 3 draws the size-3 gem.
  FrameBuffer small(25, 25, 0xFF000000), three(25, 25, 0xFF000000);
  draw_gem_ornament(small, 12, 12, -7, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF);
  draw_gem_ornament(three, 12, 12, 3, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF);
  EXPECT_EQ(small.pixels, three.pixels);
}

TEST(CenterCrest, RowAndStem) {
  FrameBuffer f(1000, 40, 0xFF000000);
  draw_center_crest(f, 30, 0xFF00FF00);
  const std::vector<std::pair<std::uint32_t, char>> key = {
      {0xFF000000, '.'}, {0xFF00FF00, '#'}, {0xFFF7A1C7, 'o'}};
  // Small diamonds, lines and the large diamond run together from 928 to 992 around the core.
  EXPECT_EQ(rows_of(f, 925, 995, 30, 30, key)[0],
            "..." + std::string(27, '#') + std::string(11, 'o') + std::string(27, '#') + "...");
  // Column 959: the stem (rows 10 to 19), then the large diamond with its core.
  std::string column;
  for (const std::string& c : rows_of(f, 959, 959, 8, 39, key)) column += c;
  EXPECT_EQ(column, ".." + std::string(16, '#') + std::string(9, 'o') + std::string(5, '#'));
}

}  // namespace
}  // namespace ossivane::ui
